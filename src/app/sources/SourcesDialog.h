#pragma once
// "频道来源": the remembered channel sources, to add (by address or file), edit, remove, and to
// make one current. The caller keeps the list and loads the chosen source; the dialog only
// edits a copy.

#include "channels/store/ChannelSource.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace app {

class SourcesDialog : public QDialog {
    Q_OBJECT
public:
    SourcesDialog(QList<channels::store::ChannelSource> sources, QString currentKey, QWidget* parent = nullptr);

    const QList<channels::store::ChannelSource>& sources() const { return sources_; }
    // The source to load, when the person chose one with 打开; else empty.
    QString chosenKey() const { return chosenKey_; }

    // The rows' order follows sources(); for tests and for keyboard focus.
    QListWidget* list() const { return list_; }

private:
    void refill(int select);
    void add();
    void edit();
    void remove();
    void open();
    void selectionChanged();
    // Runs the edit dialog for source; false when the person cancelled.
    bool runEditor(channels::store::ChannelSource& source);

    QList<channels::store::ChannelSource> sources_;
    QString currentKey_;
    QString chosenKey_;
    QListWidget* list_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* open_ = nullptr;
};

} // namespace app

#pragma once
// One channel source, new or changed: a playlist (an http(s) address or a file chosen on this
// computer, with an optional XMLTV guide and the hours it is off) or the channel service (its base address). Refuses
// what cannot be a source before it is kept, and says why.

#include "channels/store/ChannelSource.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QFormLayout;

namespace app {

class SourceEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceEditDialog(const channels::store::ChannelSource& source, QWidget* parent = nullptr);

    // The source as entered, addresses normalised; valid only after the dialog was accepted.
    channels::store::ChannelSource source() const;

    // Why the entered source cannot be used, or empty when it can.
    static QString problemWith(const channels::store::ChannelSource& source);

    void accept() override;

private:
    void kindChanged();
    void chooseFile();

    QComboBox* kind_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLabel* guideLabel_ = nullptr;
    QLineEdit* guide_ = nullptr;
    QSpinBox* guideShift_ = nullptr;
    QFormLayout* form_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* problem_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace app

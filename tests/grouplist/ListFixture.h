#pragma once
// A list control inside a real, shown host widget, with helpers to read its rows and elements
// and to check that rows and row numbers agree with the document.

#include "support/PictureBytes.h"

#include <grouplist/ElementRecord.h>
#include <grouplist/GroupListBox.h>
#include <grouplist/WindowProcs.h>

#include <QTest>
#include <QWidget>
#include <memory>

namespace fixture {

using grouplist::ItemHandle;
using tvtest::bmpFile;

struct Control {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    grouplist::GroupListBox box;

    explicit Control(std::optional<int> sizeMode = {}, std::optional<bool> enlarge = {})
    {
        host->resize(260, 600);
        host->show();
        box.create(host.get(), {}, sizeMode, enlarge);
    }

    // The control's record, writable, for setting up selection and hover like the mouse would.
    grouplist::ControlState& state() { return *grouplist::findControlState(box.listWindow()); }
    platform::ListBox& list() { return *box.listWindow(); }
    // Selects a row and hovers one as a click and the pointer would.
    void select(int row) { grouplist::changeSelection(state(), row); }
    void hover(int row)
    {
        state().hoverRow = row;
        state().hoverHandle = box.getRowHandle(row);
    }

    ItemHandle item(ItemHandle group, const QString& name, bool online = true,
                    const QString& number = {}, std::optional<QList<int32_t>> icons = {})
    {
        grouplist::ItemInfo info;
        info.groupHandle = group;
        info.avatarImage = bmpFile();
        info.name = name;
        info.number = number;
        info.online = online;
        if (!box.addItem(info, icons))
            return 0;
        return info.handle;
    }

    platform::XmlElement element(ItemHandle h) const
    {
        return box.document()->element(grouplist::elementTagName(h));
    }
    int rowIndex(ItemHandle h) const
    {
        return int(element(h).attributeNumber(grouplist::attr::RowIndex));
    }
    QList<int32_t> rows() const
    {
        QList<int32_t> data;
        for (int r = 0; r < box.listWindow()->count(); ++r)
            data.append(box.listWindow()->itemData(r));
        return data;
    }
    QList<int> heights() const
    {
        QList<int> h;
        for (int r = 0; r < box.listWindow()->count(); ++r)
            h.append(box.listWindow()->itemHeight(r));
        return h;
    }
    QString xml() const { return box.document()->toString(); }

    // The rows the document calls for (each group, then the items of an expanded group) and
    // every element's row number; a description of the first disagreement, or empty.
    QString inconsistency() const
    {
        using namespace grouplist;
        const platform::XmlElement root = box.document()->root();
        QList<int32_t> expected;
        for (int g = 0; g < root.childCount(); ++g) {
            const platform::XmlElement group = root.child(g);
            const int32_t gh = readInt(group, attr::Handle);
            if (rowIndex(gh) != expected.size())
                return QStringLiteral("group %1 has row index %2, expected %3")
                    .arg(gh).arg(rowIndex(gh)).arg(expected.size());
            expected.append(gh);
            const bool expanded = readFlag(group, attr::Expanded);
            for (int i = 0; i < group.childCount(); ++i) {
                const int32_t ih = readInt(group.child(i), attr::Handle);
                const int want = expanded ? int(expected.size()) : -1;
                if (rowIndex(ih) != want)
                    return QStringLiteral("item %1 has row index %2, expected %3")
                        .arg(ih).arg(rowIndex(ih)).arg(want);
                if (expanded)
                    expected.append(ih);
            }
        }
        if (rows() != expected)
            return QStringLiteral("rows differ from the document");
        return {};
    }
};

} // namespace fixture

/*
 * Builds a two-column tree from the registry's help rows, grouped by place under bold headings,
 * and blocks in exec until the person closes it. The dialog stands on the stack and owns its
 * widgets, so each call reads the rows afresh and leaves nothing behind.
 */
#include "app/watching/KeysHelpDialog.h"

#include "app/watching/ActionRegistry.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

void showKeysHelp(QWidget* parent, const ActionRegistry& actions)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("快捷键"));
    dialog.setWindowTitle(QStringLiteral("快捷键"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* sheet = new QTreeWidget(&dialog);
    sheet->setObjectName(QStringLiteral("快捷键列表"));
    sheet->setAccessibleName(QStringLiteral("快捷键"));
    sheet->setColumnCount(2);
    sheet->setHeaderLabels({QStringLiteral("按键"), QStringLiteral("作用")});
    sheet->setRootIsDecorated(false);
    sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    QTreeWidgetItem* heading = nullptr;
    for (const KeyHelpRow& row : actions.helpRows()) {
        // Places A, A, B, A make two headings: the second row reuses the current one, and the
        // fourth finds A again by search. The search covers top-level items only, so a key's text
        // cannot pass for a place.
        if (!heading || heading->text(0) != row.place) {
            // Rows come in the map's order; a place met again joins its heading.
            const QList<QTreeWidgetItem*> known = sheet->findItems(row.place, Qt::MatchExactly, 0);
            heading = known.isEmpty() ? new QTreeWidgetItem(sheet, {row.place}) : known.first();
            heading->setFirstColumnSpanned(true);
            QFont bold = heading->font(0);
            bold.setBold(true);
            heading->setFont(0, bold);
            // Without ItemIsSelectable a heading cannot be selected.
            heading->setFlags(Qt::ItemIsEnabled);
        }
        new QTreeWidgetItem(heading, {row.keys, row.words});
    }
    sheet->expandAll();
    sheet->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    sheet->setItemsExpandable(false);
    layout->addWidget(sheet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // 44 full-width characters by 32 line heights, so the size follows the font.
    dialog.resize(dialog.fontMetrics().horizontalAdvance(QString(44, u'频')), dialog.fontMetrics().height() * 32);
    sheet->setFocus();
    dialog.exec();
}

} // namespace app

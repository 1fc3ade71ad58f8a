#include "views/app/toolkit_file_dialog.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace tvr {

namespace {

QQuickItem *firstBelow(QQuickItem *item, const char *className)
{
    if (!item)
        return nullptr;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->inherits(className))
            return child;
        if (QQuickItem *found = firstBelow(child, className))
            return found;
    }
    return nullptr;
}

QQuickItem *itemProperty(QObject *object, const char *name)
{
    return object ? object->property(name).value<QQuickItem *>() : nullptr;
}

// Layout's attached properties, as the dialog's own file names them.
void setLayout(QQuickItem *item, const char *name, const QVariant &value)
{
    if (item)
        QQmlProperty(item, QStringLiteral("Layout.") + QLatin1String(name), qmlContext(item)).write(value);
}

} // namespace

QObject *ToolkitFileDialog::shownDialog(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    // The dialog is a popup the toolkit parents to the window; one shows at a time.
    const auto children = window->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (child->inherits("QQuickFileDialogImpl") && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

bool ToolkitFileDialog::suggestName(QQuickWindow *window, const QString &name)
{
    if (name.isEmpty())
        return false;
    QObject *dialog = shownDialog(window);
    return dialog && dialog->setProperty("fileName", name);
}

void ToolkitFileDialog::layOutFooter(QObject *dialog)
{
    QQuickItem *footer = itemProperty(dialog, "footer");
    QQuickItem *grid = firstBelow(footer, "QQuickGridLayout");
    QQuickItem *nameField = firstBelow(footer, "QQuickTextField");
    QQuickItem *filters = firstBelow(footer, "QQuickComboBox");
    QQuickItem *buttons = firstBelow(footer, "QQuickDialogButtonBox");
    if (!grid || !nameField || !filters || !buttons)
        return;
    QQuickItem *nameLabel = nullptr;
    QQuickItem *filterLabel = nullptr;
    const auto cells = grid->childItems();
    for (QQuickItem *cell : cells) {
        if (!cell->inherits("QQuickLabel"))
            continue;
        (nameLabel ? filterLabel : nameLabel) = cell;
    }
    const bool narrow = dialog->property("width").toReal() < kNarrowWidth;
    // Wide: name and type beside their labels, the buttons to the right of
    // the type. Narrow: the buttons take a row of their own, so the fields get
    // the width the buttons took.
    const qreal fieldMargin = narrow ? 20 : 0;
    setLayout(nameLabel, "row", 0);
    setLayout(nameLabel, "column", 0);
    setLayout(nameField, "row", 0);
    setLayout(nameField, "column", 1);
    setLayout(nameField, "rightMargin", fieldMargin);
    setLayout(filterLabel, "row", 1);
    setLayout(filterLabel, "column", 0);
    setLayout(filters, "row", 1);
    setLayout(filters, "column", 1);
    setLayout(filters, "rightMargin", fieldMargin);
    setLayout(buttons, "row", narrow ? 2 : 1);
    setLayout(buttons, "column", narrow ? 0 : 2);
    setLayout(buttons, "columnSpan", narrow ? 2 : 1);
    setLayout(buttons, "alignment", QVariant::fromValue(int(Qt::AlignRight | Qt::AlignVCenter)));
    grid->setProperty("columns", narrow ? 2 : 3);
}

bool ToolkitFileDialog::adapt(QQuickWindow *window, const QColor &fill, const QColor &line, const QColor &marks)
{
    QObject *dialog = shownDialog(window);
    if (!dialog)
        return false;
    QQuickItem *footer = itemProperty(dialog, "footer");
    if (footer && !footer->property("tvrAdapted").toBool()) {
        footer->setProperty("tvrAdapted", true);
        // The dialog, and so its footer, follows the window's width.
        connect(footer, &QQuickItem::widthChanged, dialog, [dialog] { layOutFooter(dialog); });
    }
    layOutFooter(dialog);

    // The toolkit draws the dialog's frame in the palette's `dark` role, which
    // is the primary text colour: a bright line around the dialog in dark.
    if (QQuickItem *frame = itemProperty(dialog, "background"))
        QQmlProperty(frame, QStringLiteral("border.color")).write(line);

    QQuickItem *bar = firstBelow(itemProperty(dialog, "header"), "QQuickFolderBreadcrumbBar");
    if (QQuickItem *background = itemProperty(bar, "background")) {
        // Left white by the toolkit in both themes, which hides the up arrow in dark.
        background->setProperty("color", fill);
        QQmlProperty(background, QStringLiteral("border.color")).write(line);
    }
    // The separators between the folders read the bar's button colour.
    if (bar)
        QQmlProperty(bar, QStringLiteral("palette.button")).write(marks);
    return true;
}

} // namespace tvr

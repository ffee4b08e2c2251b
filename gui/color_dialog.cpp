/*
 * Sends each colour choice to a replacement chooser when one is set, else to the platform's modal
 * dialog.
 */
#include "gui/color_dialog.h"

#include <QColorDialog>

namespace {
ColorChooser& Chooser() {
    static ColorChooser chooser;
    return chooser;
}
} // namespace

std::optional<QColor> chooseColor(QColor initial, QWidget* parent) {
    if (Chooser())
        return Chooser()(initial, parent);
    const QColor color = QColorDialog::getColor(initial, parent);
    // The dialog gives an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

void setColorChooser(ColorChooser chooser) {
    Chooser() = std::move(chooser);
}

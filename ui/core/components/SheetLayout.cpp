/*
 * Tells how tall the bottom sheets may grow and reports the on-screen keyboard's height. The input
 * method's visibility and rectangle changes are relayed through one notify signal. The static
 * height functions take the window and keyboard sizes as arguments and never read the keyboard
 * themselves.
 */
#include "SheetLayout.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRectF>
#include <algorithm>

namespace {

constexpr qreal kPickerShare = 0.85;
constexpr qreal kEditorShare = 0.92;
constexpr qreal kKeyboardGap = 16;
constexpr qreal kPickerFloor = 240;

} // namespace

SheetLayout::SheetLayout(QObject *parent)
    : QObject(parent)
{
    QInputMethod *input = QGuiApplication::inputMethod();
    connect(input, &QInputMethod::visibleChanged, this, &SheetLayout::keyboardHeightChanged);
    connect(input, &QInputMethod::keyboardRectangleChanged, this, &SheetLayout::keyboardHeightChanged);
}

qreal SheetLayout::keyboardHeight() const
{
    const QInputMethod *input = QGuiApplication::inputMethod();
    // Only a visible keyboard counts, so a rectangle that remains after the keyboard hides is
    // ignored.
    return input->isVisible() ? input->keyboardRectangle().height() : 0;
}

qreal SheetLayout::pickerMaxHeight(qreal windowHeight, qreal keyboardHeight, qreal topInset)
{
    const qreal usual = windowHeight * kPickerShare;
    if (keyboardHeight <= 0)
        return usual;
    const qreal aboveKeyboard = windowHeight - keyboardHeight - topInset - kKeyboardGap;
    // For example, a window of 800, a keyboard of 300 and an inset of 40 give 444, which is below
    // the usual 680. A keyboard of 600 would leave a negative height, so the floor of 240 applies.
    return std::max(kPickerFloor, std::min(usual, aboveKeyboard));
}

qreal SheetLayout::editorMaxHeight(qreal windowHeight)
{
    return windowHeight * kEditorShare;
}

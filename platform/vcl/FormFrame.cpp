/*
 * Converts between a form's outer size and its client size using fixed frame sizes per border
 * style. frameOf picks the side and caption sizes, clientSizeOf subtracts both sides and the
 * caption, and outerBoundsFor adds them back while keeping the form's position.
 */
#include "platform/vcl/FormFrame.h"

namespace vcl {
namespace {

constexpr int kSizingFrame = 4;  // SM_CXSIZEFRAME
constexpr int kFixedFrame = 3;   // SM_CXFIXEDFRAME
constexpr int kCaption = 19;     // SM_CYCAPTION

}  // namespace

WindowFrame frameOf(TBorderStyle style) {
  switch (style) {
    case bsNone: return {0, 0};
    case bsSingle:
    case bsDialog: return {kFixedFrame, kCaption};
    case bsSizeable: return {kSizingFrame, kCaption};
  }
  // Reached only for a value outside the enum, which is treated as sizeable.
  return {kSizingFrame, kCaption};
}

ClientSize clientSizeOf(const TForm& form) {
  const WindowFrame frame = frameOf(form.borderStyle());
  // For example, a bsSizeable form of 400 x 300 leaves 392 x 273 (300 - 8 - 19).
  return {form.width() - 2 * frame.side, form.height() - 2 * frame.side - frame.caption};
}

Bounds outerBoundsFor(const TForm& form, int clientWidth, int clientHeight) {
  const WindowFrame frame = frameOf(form.borderStyle());
  return {form.left(), form.top(), clientWidth + 2 * frame.side, clientHeight + 2 * frame.side + frame.caption};
}

}  // namespace vcl

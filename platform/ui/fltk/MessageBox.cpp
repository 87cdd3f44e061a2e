#include "platform/ui/fltk/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "platform/ui/fltk/DisplayText.h"
#include "platform/ui/fltk/Dispatch.h"
#include "platform/ui/fltk/Metrics.h"
#include "platform/ui/fltk/PushButton.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace ui::fltk {
namespace {

// Layout of a message box at 96 dots per inch; scaled with the display.
constexpr int kMargin = 12;          // around the text
constexpr int kTextToButtons = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kBottomMargin = 11;
constexpr int kMinWidth = 120;
constexpr int kScreenShareNum = 5;   // the text may take 5/8 of the screen's width
constexpr int kScreenShareDen = 8;
// FLTK draws a left-aligned label 3 pixels in from each side of its widget (when the widget is
// wider than 11 pixels), and measures text in fractions of a pixel that the measure rounds.
// The label's widget is that much wider than the text, plus a pixel or two for the glyphs.
constexpr int kLabelInset = 3;
constexpr int kGlyphSlack = 2;

// The button Enter presses, drawn as a window system draws the default button: framed dark all
// round, so that the user sees which answer Enter gives.
class DefaultButton : public PushButton {
 public:
  using PushButton::PushButton;
  void draw() override {
    PushButton::draw();
    fl_color(FL_FOREGROUND_COLOR);
    fl_rect(x(), y(), w(), h());
  }
};

// The buttons of a box, left to right, and the answer of each.
struct ButtonChoice {
  const char* caption;
  int answer;
};

std::vector<ButtonChoice> buttonsOf(unsigned buttons) {
  if ((buttons & vcl::MB_YESNO) != 0) return {{"Yes", vcl::IDYES}, {"No", vcl::IDNO}};
  if (buttons == vcl::MB_OKCANCEL) return {{"OK", vcl::IDOK}, {"Cancel", vcl::IDCANCEL}};
  return {{"OK", vcl::IDOK}};
}

// The place of the text: as wide as its widest line, or as wide as the screen allows.
MessageTextPlace placeText(const std::string& label, Face face) {
  fl_font(face.font, face.size);
  int widest = 0;
  int height = 0;
  fl_measure(label.c_str(), widest, height);  // width 0: lines as they stand
  const int limit = std::max(Fl::w() * kScreenShareNum / kScreenShareDen - 2 * scaled(kMargin), scaled(kMinWidth));
  MessageTextPlace place;
  int drawWidth = widest + kGlyphSlack;
  if (drawWidth > limit) {
    place.wrap = true;
    drawWidth = limit;
    int wrappedWidth = drawWidth;
    height = 0;
    fl_measure(label.c_str(), wrappedWidth, height);
  }
  place.x = scaled(kMargin) - kLabelInset;
  place.y = scaled(kMargin);
  place.w = drawWidth + 2 * kLabelInset;
  place.h = height;
  return place;
}

class MessageBoxWindow : public Fl_Double_Window {
 public:
  MessageBoxWindow(const std::string& text, const std::string& caption, unsigned buttons, Fl_Window* over)
      : Fl_Double_Window(0, 0, kMinWidth, kMinWidth),
        closeAnswer_(vcl::closeAnswer(buttons)),
        answer_(closeAnswer_) {
    const Face face = faceOf(vcl::TFont{});
    const std::string label = toLabel(text);
    const MessageTextPlace textPlace = placeText(label, face);

    const int margin = scaled(kMargin);
    const int buttonWidth = scaled(kButtonWidth);
    const int buttonGap = scaled(kButtonGap);
    const std::vector<ButtonChoice> choices = buttonsOf(buttons);
    const int buttonCount = static_cast<int>(choices.size());
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;
    const int textRight = textPlace.x + textPlace.w - kLabelInset;
    const int width = std::max({textRight + margin, buttonsWidth + 2 * margin, scaled(kMinWidth)});
    const int buttonsTop = textPlace.y + textPlace.h + scaled(kTextToButtons);
    const int height = buttonsTop + scaled(kButtonHeight) + scaled(kBottomMargin);
    size(width, height);
    placeOver(over);

    auto* message = new Fl_Box(textPlace.x, textPlace.y, textPlace.w, textPlace.h);
    message->box(FL_NO_BOX);
    message->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | (textPlace.wrap ? FL_ALIGN_WRAP : 0));
    message->labelfont(face.font);
    message->labelsize(face.size);
    message->copy_label(label.c_str());

    // Enter presses the default button, or the focused one (see PushButton); the default button
    // has the focus as the box opens.
    const int defaultAnswer = vcl::defaultAnswer(buttons);
    int left = (width - buttonsWidth) / 2;
    for (const ButtonChoice& choice : choices) {
      const bool isDefault = choice.answer == defaultAnswer;
      Fl_Button* button = addButton(choice.caption, left, buttonsTop, face, isDefault);
      button->callback(&MessageBoxWindow::answered, static_cast<long>(choice.answer));
      if (isDefault) {
        button->shortcut(FL_Enter);
        defaultButton_ = button;
      }
      left += buttonWidth + buttonGap;
    }
    end();
    copy_label(toDisplay(caption).c_str());
    callback(&MessageBoxWindow::closed, this);
    set_modal();
  }

  int answer() const { return answer_; }
  Fl_Button* defaultButton() const { return defaultButton_; }

 private:
  Fl_Button* addButton(const char* caption, int left, int top, Face face, bool isDefault) {
    const int width = scaled(kButtonWidth);
    const int height = scaled(kButtonHeight);
    PushButton* button = isDefault ? new DefaultButton(left, top, width, height, caption)
                                   : new PushButton(left, top, width, height, caption);
    button->labelfont(face.font);
    button->labelsize(face.size);
    return button;
  }

  // Centred on the window it belongs to, kept on the screen that window is on.
  void placeOver(Fl_Window* over) {
    int sx = 0;
    int sy = 0;
    int sw = Fl::w();
    int sh = Fl::h();
    int cx = sw / 2;
    int cy = sh / 2;
    if (over != nullptr && over->shown()) {
      cx = over->x() + over->w() / 2;
      cy = over->y() + over->h() / 2;
      Fl::screen_xywh(sx, sy, sw, sh, cx, cy);
    }
    const int x = std::clamp(cx - w() / 2, sx, std::max(sx, sx + sw - w()));
    const int y = std::clamp(cy - h() / 2, sy, std::max(sy, sy + sh - h()));
    position(x, y);
  }

  void finish(int answer) {
    answer_ = answer;
    hide();
  }
  // A button's callback, with the button's answer.
  static void answered(Fl_Widget* button, long answer) {
    static_cast<MessageBoxWindow*>(button->window())->finish(static_cast<int>(answer));
  }
  // The close box and Escape.
  static void closed(Fl_Widget*, void* box) {
    auto* self = static_cast<MessageBoxWindow*>(box);
    self->finish(self->closeAnswer_);
  }

  int closeAnswer_;
  int answer_;
  Fl_Button* defaultButton_ = nullptr;
};

}  // namespace

int runMessageBox(const std::string& text, const std::string& caption, unsigned buttons, Fl_Window* over) {
  Fl_Group* saved = Fl_Group::current();
  Fl_Group::current(nullptr);  // a top-level window, never a child of one being built
  MessageBoxWindow box(text, caption, buttons, over);
  Fl_Group::current(saved);
  box.show();
  if (box.defaultButton() != nullptr) box.defaultButton()->take_focus();
  while (box.shown()) waitOnce();
  return box.answer();
}

}  // namespace ui::fltk

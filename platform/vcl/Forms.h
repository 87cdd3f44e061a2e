#pragma once
// Forms and the application object.
//
// A form is a window built in its constructor: the derived class creates its components with
// `new`, with the form (or a panel on it) as parent, and keeps plain pointers to them; the
// form deletes them with itself. Forms made by TApplication::createForm belong to the
// application; the first of them is the main window, and closing it ends the message loop.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace vcl {

class TApplication;
class TMainMenu;

struct TFont {
  std::string name = "MS Sans Serif";
  int height = -11;  // negative: character height in pixels, as the VCL stores it
};

// The smallest outer size a user may give a sizeable form (0: no limit), so that a window
// cannot shrink until what it shows vanishes.
struct TSizeConstraints {
  int minWidth = 0;
  int minHeight = 0;
};

// Files dropped on a form from a file manager, as Windows paths (code page 1252). Host files
// that no drive holds, or whose names have no 1252 form, are left out by the backend.
using TDropFilesEvent = std::function<void(const std::vector<std::string>& windowsPaths)>;

// Asked before the form closes; setting canClose to false keeps it open.
using TCloseQueryEvent = std::function<void(bool& canClose)>;

// A key pressed in the form that none of its controls took (VK_ESCAPE, ...). The handler may
// set key to 0 to say it took the key.
using TKeyEvent = std::function<void(unsigned short& key)>;
constexpr unsigned short VK_ESCAPE = 0x1B;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner, std::string name = "");
  ~TForm() override;

  const std::string& caption() const { return controlText(); }
  void setCaption(std::string caption) { setControlText(std::move(caption)); }

  // Bounds are the window's outer size and position on the screen, frame included.
  TBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TBorderStyle style);
  TFont& font() { return font_; }
  const TFont& font() const { return font_; }

  TMainMenu* menu() const { return menu_; }
  void setMenu(TMainMenu* menu);

  const TSizeConstraints& constraints() const { return constraints_; }
  void setConstraints(TSizeConstraints constraints);

  // Whether the form takes files dropped on it: it has an OnDropFiles handler.
  bool acceptsFiles() const { return static_cast<bool>(OnDropFiles); }
  // What a drop of the user does: OnDropFiles with the files, when there are any and the form
  // is enabled.
  void dropFiles(const std::vector<std::string>& windowsPaths);

  // Showing a form builds its menu for display (see Menus.h).
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  void setVisible(bool visible) override;

  // Shows the form modally: the backend lets the user work in it until the modal result is
  // not mrNone (a button with a modal result, setModalResult, or close()). The form is hidden
  // again and the result returned. Throws vcl::Exception when the form is already visible.
  TModalResult showModal();
  bool modal() const { return modal_; }
  TModalResult modalResult() const { return modalResult_; }
  void setModalResult(TModalResult result) { modalResult_ = result; }

  // What the close box does: OnCloseQuery may keep the form open; else a modal form ends with
  // mrCancel, any other form is hidden, and when it is the application's main form the
  // application terminates (its message loop ends once the running handler returns).
  void close();

  // What a key of the user that no control took does: OnKeyDown with the key.
  void keyDown(unsigned short key);

  // Fires OnCreate. TApplication::createForm calls it once the constructor has finished, as
  // the VCL fires OnCreate after the form is loaded; a form made otherwise calls it itself.
  void afterConstruction();

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;
  TDropFilesEvent OnDropFiles;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown;

 protected:
  void resized() override;

 private:
  TMainMenu* menu_ = nullptr;
  TBorderStyle borderStyle_ = bsSizeable;
  TSizeConstraints constraints_;
  TFont font_;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
};

class TApplication : public TComponent {
 public:
  // The first application object made becomes vcl::Application until it goes.
  TApplication();
  ~TApplication() override;

  void initialize() {}
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // Creates a form owned by the application and stores it in reference before its OnCreate
  // fires; the first form created is the main form.
  template <class F>
  void createForm(F*& reference) {
    F* form = new F(this);
    reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
    form->afterConstruction();
  }

  TForm* mainForm() const { return mainForm_; }

  // Shows the main form and runs the backend's message loop until the application terminates.
  void run();
  void terminate() { terminated_ = true; }
  // Lets the user act in the middle of a long computation that runs in an event handler:
  // the backend takes the input that waits (a close box, a key) and returns at once. Static:
  // the computation may run where no application object exists (tests of a form).
  static void processMessages();
  bool terminated() const { return terminated_; }

  // The standard exception display: a message box with the application's title as caption
  // and the exception's message, a full stop added when it ends in a character above "."
  // (a letter or digit, not "!" or "?"), as the VCL does.
  void showException(const Exception& error);

 private:
  friend class TForm;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The application object in use (nullptr when none exists).
extern TApplication* Application;

}  // namespace vcl

/*
 * Implements form visibility, modal runs and closing, and the application object that owns forms
 * and tracks the main form. showModal shows a form and hands control to the backend until a modal
 * result is set, then hides it. close() either sets that result for a modal form or terminates the
 * application for the main form. Both the form and the application clear the global links that
 * point at them when destroyed.
 */
#include "platform/vcl/Forms.h"

#include "platform/FolderNames.h"
#include "platform/vcl/Backend.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"

namespace vcl {

TApplication* Application = nullptr;

TForm::TForm(TComponent* owner, std::string name) : TWinControl(owner, std::move(name)) {}

TForm::~TForm() {
  destroyComponents();  // while the form's control lists still exist
  // Clears the main-form pointer so that run() and close() never reach a deleted form.
  if (Application != nullptr && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::setBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  notifyChanged();
}

void TForm::setMenu(TMainMenu* menu) {
  menu_ = menu;
  notifyChanged();
}

void TForm::setConstraints(TSizeConstraints constraints) {
  constraints_ = constraints;
  notifyChanged();
}

void TForm::dropFiles(const std::vector<std::string>& windowsPaths) {
  if (!windowsPaths.empty() && enabled() && OnDropFiles) OnDropFiles(windowsPaths);
}

void TForm::setVisible(bool visible) {
  // Returning on no change keeps formShown and formHidden from reaching the backend twice for one
  // state.
  if (visible == this->visible()) return;
  TWinControl::setVisible(visible);
  if (visible) {
    if (menu_ != nullptr) menu_->rethinkHotkeys();
    backend().formShown(*this);
  } else {
    backend().formHidden(*this);
  }
}

TModalResult TForm::showModal() {
  if (visible() || modal_) throw Exception("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  platform::forgetFolderNames();  // the user may change the disk while the form is up
  show();
  try {
    backend().runModal(*this);
  } catch (...) {
    modal_ = false;
    hide();
    throw;
  }
  modal_ = false;
  hide();
  platform::forgetFolderNames();
  return modalResult_;
}

void TForm::close() {
  if (OnCloseQuery) {
    bool canClose = true;
    OnCloseQuery(canClose);
    if (!canClose) return;
  }
  if (modal_) {
    // A modal form is not hidden here: mrCancel ends the backend's modal run, and showModal then
    // hides it.
    modalResult_ = mrCancel;
    return;
  }
  hide();
  if (Application != nullptr && Application->mainForm_ == this) Application->terminate();
}

void TForm::keyDown(unsigned short key) {
  if (OnKeyDown) OnKeyDown(key);
}

void TForm::afterConstruction() { OnCreate(this); }

void TForm::resized() { OnResize(this); }

TApplication::TApplication() : TComponent(nullptr, "Application") {
  if (Application == nullptr) Application = this;
}

TApplication::~TApplication() {
  destroyComponents();  // the forms go while they can still see their application
  if (Application == this) Application = nullptr;
}

void TApplication::run() {
  if (mainForm_ == nullptr) return;
  mainForm_->show();
  // When terminate() has already run, the loop is never entered.
  if (!terminated_) backend().runMainLoop(*this);
}

void TApplication::processMessages() { backend().processMessages(); }

void TApplication::showException(const Exception& error) {
  std::string text = error.message();
  // "Disk full" becomes "Disk full.", while "Stop!" stays as it is because '!' sorts below '.'.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_OK);
}

}  // namespace vcl

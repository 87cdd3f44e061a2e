#include "platform/vcl/Dialogs.h"

#include <stdexcept>

#include "platform/FolderNames.h"
#include "platform/vcl/Backend.h"

namespace vcl {

int defaultAnswer(unsigned buttons) {
  if (buttons == (MB_YESNO | MB_DEFBUTTON2)) return IDNO;
  return buttons == MB_YESNO ? IDYES : IDOK;
}

int closeAnswer(unsigned buttons) {
  if ((buttons & MB_YESNO) != 0) return IDNO;
  return buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
  if (buttons != MB_OK && buttons != MB_OKCANCEL && buttons != MB_YESNO && buttons != (MB_YESNO | MB_DEFBUTTON2)) {
    throw std::invalid_argument("message box buttons must be MB_OK, MB_OKCANCEL or MB_YESNO (with MB_DEFBUTTON2)");
  }
  // While the program waits for the user anything may change on the disk; the names kept of
  // the folders go before the wait (their memory too) and after it.
  platform::forgetFolderNames();
  const int answer = backend().messageBox(text, caption, buttons);
  platform::forgetFolderNames();
  return answer;
}

TOpenDialog::TOpenDialog(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

bool TOpenDialog::execute() {
  platform::forgetFolderNames();  // the user may make, rename or remove files meanwhile
  const std::optional<FileDialogChoice> choice = backend().runFileDialog(*this);
  platform::forgetFolderNames();
  if (!choice) return false;
  fileName_ = choice->fileName;
  filterIndex_ = choice->filterIndex;
  return true;
}

}  // namespace vcl

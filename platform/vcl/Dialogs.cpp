#include "platform/vcl/Dialogs.h"

#include <stdexcept>

#include "platform/FolderNames.h"
#include "platform/vcl/Backend.h"

namespace vcl {

int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
  if (buttons != MB_OK && buttons != MB_OKCANCEL) {
    throw std::invalid_argument("message box buttons must be MB_OK or MB_OKCANCEL");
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

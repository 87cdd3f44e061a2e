// A stand-in for zip.exe, for the end-to-end cases whose archiver is slow, fails, or spoils the
// archive the real one makes, as a Windows batch runs it: `zip.exe ARCHIVE -@ <LIST` in the
// family folder. What it does is read, one step a line, from stand-in.txt beside it:
//
//   sleep MS          waits that long
//   fail STATUS TEXT  says TEXT on standard error and ends with STATUS
//   remove FILE       deletes FILE (relative to the current folder)
//   drop NAME         leaves NAME (as the list gives it, without ".\") out of the list
//   add NAME          writes the file NAME and adds it to the list
//   zip               runs real-zip.exe beside it on the list; its failure ends the stand-in
//   flip TEXT         changes a bit of the first TEXT in the archive
//   cut COUNT         cuts COUNT bytes off the archive's end
//
// The archive is the first argument, with ".zip" added as the real archiver adds it.
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return readAll(in);
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The list's lines without their CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string withoutDotFolder(const std::string& name) { return name.rfind(".\\", 0) == 0 ? name.substr(2) : name; }

int runRealZip(const fs::path& folder, const std::vector<std::string>& arguments, const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& name : list) text += name + "\r\n";
  const fs::path listFile = folder / "stand-in.list";
  writeFile(listFile, text);
  platform::ChildSetup setup;
  setup.input = _wopen(listFile.c_str(), _O_RDONLY | _O_BINARY);
  const platform::ChildResult result = platform::runAndWait((folder / "real-zip.exe").string(), arguments, setup);
  _close(setup.input);
  if (!result.started) {
    std::cerr << "stand-in: cannot run real-zip.exe\n";
    return 1;
  }
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const fs::path folder = fs::path(argv[0]).parent_path();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  fs::path archive = argv[1];
  if (archive.extension() != ".zip") archive += ".zip";
  std::vector<std::string> list = linesOf(readAll(std::cin));

  std::istringstream steps(readFile(folder / "stand-in.txt"));
  for (std::string line; std::getline(steps, line);) {
    std::istringstream words(line);
    std::string step;
    words >> step;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (step == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
    } else if (step == "fail") {
      std::istringstream parts(rest);
      int status = 1;
      parts >> status;
      std::string message;
      std::getline(parts >> std::ws, message);
      std::cerr << message << "\n";
      return status;
    } else if (step == "remove") {
      fs::remove(rest);
    } else if (step == "drop") {
      std::erase_if(list, [&](const std::string& name) { return withoutDotFolder(name) == rest; });
    } else if (step == "add") {
      writeFile(rest, "x\r\n");
      list.push_back(rest);
    } else if (step == "zip") {
      if (const int status = runRealZip(folder, arguments, list); status != 0) return status;
    } else if (step == "flip") {
      std::string bytes = readFile(archive);
      const std::size_t at = bytes.find(rest);
      if (at == std::string::npos) return 3;
      bytes[at] = static_cast<char>(bytes[at] ^ 1);
      writeFile(archive, bytes);
    } else if (step == "cut") {
      fs::resize_file(archive, fs::file_size(archive) - std::stoul(rest));
    } else if (!step.empty()) {
      std::cerr << "stand-in: unknown step " << step << "\n";
      return 2;
    }
  }
  return 0;
}

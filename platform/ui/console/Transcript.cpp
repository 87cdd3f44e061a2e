/*
 * Writes a line-oriented transcript to one stream and reads answers from another. Each line starts
 * with a marker for its kind: prompt, echoed answer, exact text or notice. The model's text is
 * converted for the terminal, with "?" passed as the replacement. A live progress line redraws
 * itself in place, and every other write first erases it through endProgressLine. Once input has
 * ended, each later ask still shows its prompt but returns nullopt without reading.
 */
#include "platform/ui/console/Transcript.h"

#include <istream>
#include <ostream>

#include "platform/Cp1252.h"

namespace ui {
namespace {

// Two-character markers; kProgressWidth counts on the progress marker's length, giving 80 - 1 - 2
// = 77 columns.
constexpr std::string_view kPromptMarker = "? ";
constexpr std::string_view kEchoMarker = "> ";
constexpr std::string_view kExactMarker = "| ";
constexpr std::string_view kNoticeMarker = "! ";
constexpr std::string_view kProgressMarker = "~ ";
// A live progress line stays within an 80-column terminal: marker plus text.
constexpr std::size_t kProgressWidth = 80 - 1 - kProgressMarker.size();
// Terminal control: back to the line's start, and erase to the line's end.
constexpr std::string_view kLineStart = "\r";
constexpr std::string_view kEraseToEnd = "\033[K";

}  // namespace

std::string terminalText(std::string_view ansi) { return platform::ansiToUtf8Lenient(ansi, "?"); }

Transcript::Transcript(std::istream& in, std::ostream& out, ConsoleOptions options)
    : in_(in), out_(out), options_(options) {}

void Transcript::write(std::string_view utf8Line) {
  endProgressLine();
  out_ << utf8Line << '\n' << std::flush;
}

void Transcript::line(std::string_view ansi) { write(terminalText(ansi)); }

// Each newline-separated piece becomes its own marked line: "a\nb" gives "| a" and "| b", "a\n"
// gives "| a" and "| ", and an empty string gives one "| ".
void Transcript::exactText(std::string_view ansi) {
  std::string_view::size_type start = 0;
  while (true) {
    const std::string_view::size_type end = ansi.find('\n', start);
    const std::string_view piece = ansi.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    write(std::string(kExactMarker) + terminalText(piece));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void Transcript::notice(std::string_view ansi) { write(std::string(kNoticeMarker) + terminalText(ansi)); }

std::optional<std::string> Transcript::ask(std::string_view question) {
  write(std::string(kPromptMarker) + terminalText(question));
  // The prompt is still written, so the transcript shows each question that went unanswered.
  if (endOfInput_) return std::nullopt;
  // At a terminal the user types on the "> " line itself, so nothing is echoed afterwards.
  if (!options_.echoAnswers) out_ << kEchoMarker << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) {
    endOfInput_ = true;
    if (!options_.echoAnswers) out_ << '\n' << std::flush;  // the terminal's cursor sits after "> "
    return std::nullopt;
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();  // a line from a CR LF file
  // From a pipe the answer never appears, so it is written as its own marked line.
  if (options_.echoAnswers) write(std::string(kEchoMarker) + answer);
  return answer;
}

void Transcript::progress(std::string_view ansi) {
  if (!options_.liveProgress) return;
  const auto now = std::chrono::steady_clock::now();
  // The first update is always drawn; after that, updates that come sooner than kProgressInterval
  // are dropped.
  if (progressLineOpen_ && now - lastProgress_ < kProgressInterval) return;
  lastProgress_ = now;
  // Cut in bytes before conversion, so single-byte ANSI text fills at most 77 columns, and line
  // breaks become spaces to keep it on one line.
  std::string shown(ansi.substr(0, kProgressWidth));
  for (char& c : shown) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // The carriage return rewrites from column 0, and erasing to the end clears what a longer
  // earlier text left behind.
  out_ << kLineStart << kProgressMarker << terminalText(shown) << kEraseToEnd << std::flush;
  progressLineOpen_ = true;
}

void Transcript::endProgressLine() {
  if (!progressLineOpen_) return;
  // No newline is written: the next line overwrites the cleared one from its start.
  out_ << kLineStart << kEraseToEnd;
  progressLineOpen_ = false;
}

}  // namespace ui

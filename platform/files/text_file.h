// Sequential text files: read line by line or item by item, or written line by line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zol::fs {

class TextFile {
 public:
  enum class Mode { Input, Output, Append };

  TextFile();
  ~TextFile();  // closes (and so keeps) an output file
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Input: the file must exist. Output: the file is written anew; it replaces the old one
  // only when closed (until then the old file stays as it was). Append: text goes to the
  // end of the file (created when missing).
  bool open(std::string_view path, Mode mode);
  // Ends the file; for output this is when the new file takes the old one's place.
  // False when the file could not be written (the old one is then left as it was).
  [[nodiscard]] bool close();
  // Output: ends the file but leaves it, flushed, in its work file beside the target, to
  // be put in place together with others (moveTogether): the work file's path, empty
  // when the file could not be written (nothing is then left). Otherwise as close.
  [[nodiscard]] std::string closeAside();
  // Output: drops the new file, so that the old one stays as it was (a writer that fails
  // half way, or is given up, calls it instead of close). Input and append: as close.
  void discard();
  bool isOpen() const;
  Mode mode() const;
  const std::string& path() const;
  const std::string& lastError() const;

  // Input. A line ends at CR LF, LF or a lone CR; a last line without a line break
  // counts. A Ctrl-Z byte (26) ends the file. False at the end of the file.
  bool lineInput(std::string& line);
  // One item: leading blanks skipped; the item ends at a comma or the end of the line;
  // an item in double quotes may hold commas, and what follows the closing quote up to
  // the comma is skipped. Trailing blanks of an unquoted item are dropped.
  bool itemInput(std::string& item);
  bool eof();

  // Output and append: the text and CR LF (the files are shared with Windows programs),
  // or the text alone.
  [[nodiscard]] bool print(std::string_view text);
  [[nodiscard]] bool put(std::string_view text);
  // Hands what was printed to the operating system (appended text becomes durable).
  [[nodiscard]] bool flush();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace zol::fs

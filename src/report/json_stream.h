// A JSON document written as it is made, in the layout of nlohmann's dump(2): the same bytes
// as building the whole document and dumping it, with memory that does not grow with it.
// Output goes through a buffer that is handed to the stream whenever it fills.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gob::report {

// Text gathered in one buffer and written to `out` a large block at a time.
class BufferedOut {
  public:
    explicit BufferedOut(std::ostream& out) : out_(out) { buffer_.reserve(BlockSize); }
    ~BufferedOut() { flush(); }
    BufferedOut(const BufferedOut&) = delete;
    BufferedOut& operator=(const BufferedOut&) = delete;

    std::string& text() { return buffer_; }
    // Hands the buffer to the stream once it holds a block.
    void poll() {
        if (buffer_.size() >= BlockSize) flush();
    }
    void flush();

  private:
    static constexpr std::size_t BlockSize = 64 * 1024;
    std::ostream& out_;
    std::string buffer_;
};

class JsonStream {
  public:
    explicit JsonStream(BufferedOut& out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A member of the current object: its value follows.
    void key(std::string_view name);
    void value(std::int64_t number);
    void value(bool truth);
    void value(std::string_view utf8);
    // A string value written in pieces of UTF-8 (each whole characters).
    void beginString();
    void stringPiece(std::string_view utf8);
    void endString();
    // After the document: its line end.
    void finish();

  private:
    void startValue();
    void element();  // the separator and indentation before an element of a container
    void close(char bracket);
    void indent(std::size_t depth);

    BufferedOut& out_;
    std::vector<std::uint32_t> counts_;  // elements so far, per open container
    bool afterKey_ = false;              // a key was written: its value comes next
};

}  // namespace gob::report

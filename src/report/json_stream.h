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

// How DEL (0x7F) goes out: as it stands, as a whole document dumped by nlohmann has it, or as
// \u007f like the other control bytes, so that no raw one reaches a terminal.
enum class DeleteByte { AsItStands, Escaped };

class JsonStream {
  public:
    explicit JsonStream(BufferedOut& out, DeleteByte del = DeleteByte::AsItStands)
        : out_(out), escapeDelete_(del == DeleteByte::Escaped) {}
    // A stream whose document is a value to be placed `depth` containers deep in another
    // stream's document (see written()).
    JsonStream(BufferedOut& out, DeleteByte del, std::size_t depth)
        : out_(out), depth_(depth), escapeDelete_(del == DeleteByte::Escaped) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A member of the current object: its value follows.
    void key(std::string_view name);
    void value(std::int64_t number);
    void value(bool truth);
    void value(std::string_view utf8);
    void value(const char* utf8) { value(std::string_view(utf8)); }
    void null();
    // A string value written in pieces of UTF-8 (each whole characters).
    void beginString();
    void stringPiece(std::string_view utf8);
    void endString();
    // A value written before, whole, by a stream made for this depth: a part of a document
    // that never changes is made once.
    void written(std::string_view json);
    // The containers open, with the depth the stream was made for.
    std::size_t depth() const { return depth_ + counts_.size(); }
    // After the document: its line end.
    void finish();

  private:
    void startValue();
    void element();  // the separator and indentation before an element of a container
    void close(char bracket);
    void indent(std::size_t depth);
    void quoted(std::string_view utf8);
    void escaped(std::string_view utf8);

    BufferedOut& out_;
    std::vector<std::uint32_t> counts_;  // elements so far, per open container
    std::size_t depth_ = 0;              // containers around the document
    bool afterKey_ = false;              // a key was written: its value comes next
    bool escapeDelete_;
};

}  // namespace gob::report

// TInflater: decodes raw deflate data (no zlib or gzip header), the form in
// which ZIP stores entries of method 8. A thin owner of one zlib stream.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace scovadoc {

class TInflater {
 public:
  enum class TResult {
    Done,       // the deflate stream ended; the output is complete
    Truncated,  // the input ran out before the end of the stream
    TooLong,    // the stream would produce more than the allowed size
    Corrupt,    // the data is not valid deflate data
  };

  // Supplies the next compressed bytes: fills at most `size` bytes at `buffer`
  // and returns how many; 0 means the input is exhausted. May throw.
  using TReader = std::function<size_t(unsigned char* buffer, size_t size)>;

  // Throws std::bad_alloc when zlib cannot get its memory.
  TInflater();

  // Decodes one whole deflate stream into `out` (its content replaced) and
  // sets `crc` to the CRC-32 of the output. Never produces more than `maxSize`
  // bytes: a stream that would is TooLong. The output buffer starts at
  // `expectedSize` bytes (capped by maxSize) and grows only if the stream turns
  // out longer. Input after the end of the stream is left unread or ignored.
  // On any result but Done, `out` is left empty.
  TResult Inflate(const TReader& read, std::string& out, size_t maxSize, size_t expectedSize, uint32_t& crc);

  static constexpr size_t kInputChunk = 16384;

 private:
  struct ZStreamEnd {
    void operator()(z_stream* stream) const;
  };
  std::unique_ptr<z_stream, ZStreamEnd> stream_;
};

}  // namespace scovadoc

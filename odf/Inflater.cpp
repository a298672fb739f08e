#include "Inflater.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace scovadoc {

void TInflater::ZStreamEnd::operator()(z_stream* stream) const {
  inflateEnd(stream);
  delete stream;
}

TInflater::TInflater() {
  auto stream = std::make_unique<z_stream>();  // value-initialised: zalloc, zfree, opaque are null
  // Negative window bits: raw deflate, without the zlib header and checksum.
  const int ret = inflateInit2(stream.get(), -MAX_WBITS);
  if (ret == Z_MEM_ERROR) throw std::bad_alloc();
  if (ret != Z_OK) throw std::runtime_error("inflateInit2 failed");
  stream_.reset(stream.release());
}

TInflater::TResult TInflater::Inflate(const TReader& read, std::string& out, size_t maxSize, size_t expectedSize,
                                      uint32_t& crc) {
  z_stream& s = *stream_;
  if (inflateReset(&s) != Z_OK) return TResult::Corrupt;
  // One byte past maxSize is room to notice a stream that goes on too long.
  out.assign(std::min(expectedSize, maxSize) + 1, '\0');
  size_t produced = 0;
  uLong check = crc32_z(0, nullptr, 0);
  auto fail = [&out](TResult result) {
    out.clear();
    out.shrink_to_fit();
    return result;
  };

  unsigned char input[kInputChunk];
  int ret = Z_OK;
  // The loop of zlib's zpipe example: feed a chunk, inflate until the output
  // stops filling up, repeat until the stream ends.
  do {
    const size_t got = read(input, sizeof input);
    if (got == 0) return fail(TResult::Truncated);
    s.next_in = input;
    s.avail_in = static_cast<uInt>(got);
    do {
      if (produced == out.size()) {
        if (produced > maxSize) return fail(TResult::TooLong);
        out.resize(std::min(std::max(out.size() * 2, size_t{65536}), maxSize + 1));
      }
      const size_t room = std::min(out.size() - produced, size_t{UINT_MAX});
      s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      s.avail_out = static_cast<uInt>(room);
      ret = inflate(&s, Z_NO_FLUSH);
      // The CRC of the new output while it is still in the cache.
      check = crc32_z(check, reinterpret_cast<const Bytef*>(out.data() + produced), room - s.avail_out);
      produced += room - s.avail_out;
      switch (ret) {
        case Z_OK:
        case Z_STREAM_END:
        case Z_BUF_ERROR: break;  // no progress possible now: more input is needed
        default: return fail(TResult::Corrupt);  // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR, Z_STREAM_ERROR
      }
      if (produced > maxSize) return fail(TResult::TooLong);
    } while (s.avail_out == 0 && ret != Z_STREAM_END);
  } while (ret != Z_STREAM_END);
  out.resize(produced);
  crc = static_cast<uint32_t>(check);
  return TResult::Done;
}

}  // namespace scovadoc

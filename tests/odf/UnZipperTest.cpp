// The package reader on real packages and on built ones with the oddities
// that real documents do not show.
#include "UnZipper.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UnZipSingoloFile.h"
#include "ZipBuilder.h"
#include "ZipError.h"

namespace scovadoc {
namespace {

// Destinations are filled with this before each extraction, so a test can tell a failure that
// wrote nothing from a success that gave an empty string.
const std::string kUntouched = "left as it was";

// The content.xml of text-features.odt, as every package derived from it holds it.
const std::string& TextFeaturesContent() {
  // The lambda runs once, on the first call. A failed extraction is turned into an empty string,
  // which the size assertion in RealPackagesGiveTheSameContent then reports.
  static const std::string content = [] {
    std::string c;
    if (!ExtractZipEntry(test::Fixture("odf/text-features.odt"), "content.xml", c)) c.clear();
    return c;
  }();
  return content;
}

// Writes `bytes` as a package and extracts content.xml from it; nullopt on failure.
std::optional<std::string> ExtractFrom(const std::string& bytes, const std::string& name = "content.xml",
                                       uint64_t cap = kMaxZipEntrySize) {
  test::TempDir dir;
  test::WriteFile(dir / "p.odt", bytes);
  // A failed call must leave out untouched, which the check below asserts. On success the result
  // is returned even when empty, so nullopt stands only for failure.
  std::string out = kUntouched;
  if (!ExtractZipEntry(dir / "p.odt", name, out, cap)) {
    EXPECT_EQ(out, kUntouched) << "a failed extraction must leave the destination alone";
    return std::nullopt;
  }
  return out;
}

// The EZipError text that extracting content.xml from `path` raises.
std::string ZipErrorOf(const std::string& path) {
  // TUnZipper is used directly so the EZipError text reaches the test. If nothing throws, as for
  // no-content.odt in ErrorTexts, the placeholder text is returned.
  TUnZipper zipper(path);
  try {
    zipper.ExtractNamedEntries({"content.xml"});
  } catch (const EZipError& e) {
    return e.what();
  }
  return "(no error)";
}

// Method 8 makes BuildZip deflate Data. Any other number, such as 0 for stored or 12 in
// ErrorTexts, writes Data unchanged under that method number.
test::ZipEntrySpec Entry(std::string name, std::string data, uint16_t method = 8) {
  test::ZipEntrySpec e;
  e.Name = std::move(name);
  e.Data = std::move(data);
  e.Method = method;
  return e;
}

const std::string kXml = "<?xml version=\"1.0\"?><office:text><text:p>Ciao mondo</text:p></office:text>";

TEST(ExtractZipEntry, RealPackagesGiveTheSameContent) {
  const std::string& expected = TextFeaturesContent();
  ASSERT_EQ(expected.size(), 15723u);  // written with data descriptors: the size comes from the central directory
  EXPECT_TRUE(expected.starts_with("<?xml"));
  // Every fixture but the template must give exactly the bytes of text-features.odt's content.xml,
  // whatever its storage, name case, comment or Zip64 records.
  for (const char* name : {"packages/stored.odt", "packages/uppercase-names.odt", "packages/comment.odt",
                           "packages/zip64.odt", "odf/text-template.ott"}) {
    std::string content;
    ASSERT_TRUE(ExtractZipEntry(test::Fixture(name), "content.xml", content)) << name;
    if (std::string(name) == "odf/text-template.ott") {
      EXPECT_NE(content.find("MarcaOTT"), std::string::npos);
    } else {
      EXPECT_EQ(content, expected) << name;
    }
  }
}

TEST(ExtractZipEntry, DamagedPackagesFailAndLeaveTheDestinationAlone) {
  test::TempDir dir;
  // Besides the damaged fixtures, the list holds a file that does not exist and a directory path.
  // All of them must fail without touching out.
  for (const std::string& path :
       {test::Fixture("packages/truncated.odt"), test::Fixture("packages/not-a-zip.odt"),
        test::Fixture("packages/empty.odt"), test::Fixture("packages/no-content.odt"),
        test::Fixture("packages/zip-encrypted.odt"), test::Fixture("packages/bad-crc.odt"), dir / "missing.odt",
        dir.path().string()}) {
    std::string out = kUntouched;
    EXPECT_FALSE(ExtractZipEntry(path, "content.xml", out)) << path;
    EXPECT_EQ(out, kUntouched) << path;
  }
}

TEST(ExtractZipEntry, OtherEntriesOfARealPackage) {
  std::string mimetype;
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("odf/spreadsheet.ods"), "mimetype", mimetype));
  EXPECT_EQ(mimetype, "application/vnd.oasis.opendocument.spreadsheet");
  std::string text;
  // no-content.odt has no content.xml but still gives up its other entries, found here by an
  // upper-case name inside a folder.
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("packages/no-content.odt"), "DATI/ELENCO.TXT", text));
  EXPECT_FALSE(text.empty());
}

TEST(ExtractZipEntry, ApplicationEncryptedContentIsExtractedWhole) {
  // Stored, flag bit 3, zeros in the local header: the central directory's
  // size and CRC apply, so the ciphertext comes out (and later fails as XML)
  // instead of passing for an empty entry.
  std::string content;
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("packages/password-protected.odt"), "content.xml", content));
  EXPECT_EQ(content.size(), 2080u);
  EXPECT_FALSE(content.starts_with("<?xml"));
}

TEST(ExtractZipEntry, EmptyEntryIsExtractedEmpty) {
  // The destination starts non-empty, so the empty result proves the entry was written as empty
  // rather than skipped.
  std::string content = kUntouched;
  ASSERT_TRUE(ExtractZipEntry(test::Fixture("packages/empty-content.odt"), "content.xml", content));
  EXPECT_EQ(content, "");
}

TEST(TUnZipper, ErrorTexts) {
  EXPECT_EQ(ZipErrorOf(test::Fixture("packages/zip-encrypted.odt")),
            "Cannot unzip item \"content.xml\" : encryption is not supported.");
  EXPECT_EQ(ZipErrorOf(test::Fixture("packages/bad-crc.odt")), "Invalid CRC checksum while unzipping content.xml.");
  EXPECT_EQ(ZipErrorOf(test::Fixture("packages/not-a-zip.odt")),
            "Corrupt ZIP file " + test::Fixture("packages/not-a-zip.odt") + ".");
  EXPECT_EQ(ZipErrorOf(test::Fixture("packages/no-content.odt")), "(no error)");

  test::TempDir dir;
  auto write = [&](const std::string& bytes) {
    test::WriteFile(dir / "p.odt", bytes);
    return dir / "p.odt";
  };
  test::ZipEntrySpec patched = Entry("content.xml", kXml);
  // Bit 5 is the patch-data flag (see ZipEntrySpec), set in both headers.
  patched.ExtraFlags = 0x0020;
  EXPECT_EQ(ZipErrorOf(write(test::BuildZip({patched}))),
            "Cannot unzip item \"content.xml\" : Patch sets are not supported.");
  test::ZipEntrySpec bzip2 = Entry("content.xml", kXml, 12);
  EXPECT_EQ(ZipErrorOf(write(test::BuildZip({bzip2}))), "Unsupported compression format 12");
  test::ZipLayout split;
  // The end record claims 0 entries on this disk against a total of 1, and the reader takes the
  // mismatch as a split central directory.
  split.EntriesOnThisDisk = 0;
  EXPECT_EQ(ZipErrorOf(write(test::BuildZip({Entry("content.xml", kXml)}, split))),
            "A central directory split over multiple disks is unsupported.");
}

TEST(ExtractZipEntry, Zip64Records) {
  test::ZipEntrySpec big = Entry("content.xml", kXml);
  // With Zip64 set on both entries and on the end record, every fixed size, offset and count field
  // holds all ones. The real values are found only in the Zip64 blocks and the Zip64 end record.
  big.Zip64 = true;
  test::ZipEntrySpec stored = Entry("mimetype", "application/vnd.oasis.opendocument.text", 0);
  stored.Zip64 = true;
  test::ZipLayout layout;
  layout.Zip64End = true;
  const std::string bytes = test::BuildZip({stored, big}, layout);
  EXPECT_EQ(ExtractFrom(bytes), kXml);
  EXPECT_EQ(ExtractFrom(bytes, "mimetype"), "application/vnd.oasis.opendocument.text");

  // A Zip64 block too short for the values its header promises.
  std::string cut = bytes;
  // rfind takes the last match, which lies in the central directory, after all local data, and
  // belongs to the second entry, content.xml. Byte block + 2 is the low byte of that block's
  // length.
  const size_t block = cut.rfind(std::string("\x01\x00\x18\x00", 4));
  ASSERT_NE(block, std::string::npos);
  cut[block + 2] = 8;  // the central block now holds the size only, not the offset
  EXPECT_EQ(ExtractFrom(cut), std::nullopt);
}

TEST(ExtractZipEntry, DataDescriptorsTakeTheCentralDirectorysSizes) {
  // The mimetype entry in front puts content.xml's local header away from offset 0. In the Zip64
  // runs the descriptor holds 8-byte sizes.
  for (uint16_t method : {0, 8}) {
    test::ZipEntrySpec e = Entry("content.xml", kXml, method);
    e.DataDescriptor = true;
    EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("mimetype", "x", 0), e})), kXml) << "method " << method;
    e.Zip64 = true;
    EXPECT_EQ(ExtractFrom(test::BuildZip({e})), kXml) << "Zip64, method " << method;
  }
  // An empty entry has zero sizes in every header and its descriptor, and it must still succeed
  // with an empty result.
  test::ZipEntrySpec empty = Entry("content.xml", "", 0);
  empty.DataDescriptor = true;
  EXPECT_EQ(ExtractFrom(test::BuildZip({empty})), "");
}

TEST(ExtractZipEntry, ArchiveCommentUpToItsLargestSize) {
  // The comment holds a false end record whose comment length does not reach
  // the end of the file: the backwards scan must pass over it.
  std::string decoy = std::string("PK\x05\x06", 4) + std::string(16, '\0') + std::string("\x10\x00", 2);
  // The lengths run from none up to 65535, the largest a 16-bit comment length can hold. The decoy
  // is placed only in comments long enough to hold it at offset 100.
  for (size_t length : {size_t{0}, size_t{1}, size_t{1000}, size_t{65535}}) {
    test::ZipLayout layout;
    layout.Comment = std::string(length, 'c');
    if (length >= 1000) layout.Comment.replace(100, decoy.size(), decoy);
    EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", kXml)}, layout)), kXml) << length;
  }
}

TEST(ExtractZipEntry, JunkAroundTheArchive) {
  test::ZipLayout prefixed;
  prefixed.Prefix = std::string(5000, '#');
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", kXml)}, prefixed)), kXml)
      << "offsets that count the prefix (as a self-extractor's) are read";
  // Without the prefix in the offsets, the central directory offset and the local header offset
  // land 5000 bytes early, in the '#' filler. The reader does not make up for that.
  prefixed.OffsetsCountPrefix = false;
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", kXml)}, prefixed)), std::nullopt)
      << "offsets that miss the prefix point at junk";
  test::ZipLayout trailed;
  trailed.Trailer = "trailing junk";
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", kXml)}, trailed)), std::nullopt)
      << "the end record's comment must reach the end of the file";
}

TEST(ExtractZipEntry, WrongCrcInBothHeaders) {
  for (uint16_t method : {0, 8}) {
    test::ZipEntrySpec e = Entry("content.xml", kXml, method);
    // Flipping the low bit gives a CRC that both headers agree on but the data does not match. The
    // check must fail for stored and deflated data alike.
    e.Crc = test::Crc32(kXml) ^ 1;
    EXPECT_EQ(ExtractFrom(test::BuildZip({e})), std::nullopt) << "method " << method;
  }
}

TEST(ExtractZipEntry, NamesCompareIgnoringCase) {
  const std::string bytes = test::BuildZip({Entry("Content.XML", kXml)});
  EXPECT_EQ(ExtractFrom(bytes, "content.xml"), kXml);
  EXPECT_EQ(ExtractFrom(bytes, "CONTENT.XML"), kXml);
  // The stored name has a backslash, and it is found by a name with a slash.
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("dir\\content.xml", kXml)}), "dir/content.xml"), kXml)
      << "a backslash in a stored name reads as a slash";
  // A name that is only a prefix of the stored one does not match.
  EXPECT_EQ(ExtractFrom(bytes, "content.xm"), std::nullopt);
}

TEST(ExtractZipEntry, TruncatedCentralDirectory) {
  const std::string whole = test::BuildZip({Entry("mimetype", "x", 0), Entry("content.xml", kXml)});
  // second is the start of content.xml's central header and end is the start of the end record.
  // Gluing them back together keeps the end record's count of two.
  const size_t second = whole.rfind(std::string("PK\x01\x02", 4));
  const size_t end = whole.rfind(std::string("PK\x05\x06", 4));
  // The end record still counts two entries; the second is cut short, or gone.
  for (size_t keep : {size_t{0}, size_t{10}, size_t{46}}) {
    const std::string cut = whole.substr(0, second + keep) + whole.substr(end);
    EXPECT_EQ(ExtractFrom(cut), std::nullopt) << keep;
  }
  // Every cut of the file fails cleanly (or, cut in the comment-free end, finds no end record).
  for (size_t length = 0; length < whole.size(); ++length)
    EXPECT_EQ(ExtractFrom(whole.substr(0, length)), std::nullopt) << length;
}

TEST(ExtractZipEntry, LyingSizesAndOffsets) {
  test::ZipEntrySpec shorter = Entry("content.xml", kXml);
  shorter.UncompressedSize = kXml.size() - 1;
  EXPECT_EQ(ExtractFrom(test::BuildZip({shorter})), std::nullopt) << "inflates past its recorded size";
  test::ZipEntrySpec longer = Entry("content.xml", kXml);
  longer.UncompressedSize = kXml.size() + 1;
  EXPECT_EQ(ExtractFrom(test::BuildZip({longer})), std::nullopt) << "inflates short of its recorded size";
  test::ZipEntrySpec storedLonger = Entry("content.xml", kXml, 0);
  storedLonger.UncompressedSize = kXml.size() + 1;
  // For a stored entry the compressed size is the data length, so a recorded size one byte longer
  // cannot match it.
  EXPECT_EQ(ExtractFrom(test::BuildZip({storedLonger})), std::nullopt) << "stored sizes disagree";

  // There is one stored entry, so its local header starts at 0. The patches write over fields at
  // their offsets within the local header, the central header and the end record.
  const std::string good = test::BuildZip({Entry("content.xml", kXml, 0)});
  const size_t central = good.find(std::string("PK\x01\x02", 4));
  const size_t end = good.find(std::string("PK\x05\x06", 4));
  struct Patch {
    const char* what;
    size_t at;
    std::string bytes;
  };
  const Patch patches[] = {
      {"local compressed size past the end of the file", 18, std::string("\xF0\xFF\xFF\x7F", 4)},
      {"both sizes of a stored entry past the end of the file", 18, std::string("\x00\x00\xF0\x00\x00\x00\xF0\x00", 8)},
      {"local name length past the end of the file", 26, std::string("\xFF\xFF", 2)},
      {"local header offset past the end of the file", central + 42, std::string("\x00\x00\x00\x10", 4)},
      {"central directory offset past the end of the file", end + 16, std::string("\x00\x00\x00\x10", 4)},
      {"entry count the file cannot hold", end + 8, std::string("\xFF\xFF\xFF\xFF", 4)},
      {"central name length past the end of the file", central + 28, std::string("\xFF\xFF", 2)},
      {"central header without its signature", central, "XX"},
      {"local header without its signature", 0, "XX"},
  };
  // Each patch is applied to a fresh copy of good, so every case breaks exactly one field.
  for (const Patch& p : patches) {
    std::string bytes = good;
    bytes.replace(p.at, p.bytes.size(), p.bytes);
    EXPECT_EQ(ExtractFrom(bytes), std::nullopt) << p.what;
  }
}

TEST(ExtractZipEntry, EntryPastTheSizeCap) {
  // An honest entry of 2 MiB against a cap of 1 MiB, and one just at the cap.
  const std::string big(2 << 20, 'a');
  // 2 << 20 is 2 MiB and 1 << 20 is 1 MiB. The same entry passes under a cap of exactly its size,
  // so the cap allows an entry as large as itself.
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", big)}), "content.xml", 1 << 20), std::nullopt);
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", big)}), "content.xml", 2 << 20), big);
  // A size that lies low does not get past the cap either: inflation stops at
  // the recorded size.
  test::ZipEntrySpec lying = Entry("content.xml", big);
  lying.UncompressedSize = 1000;
  // The recorded 1000 bytes is under the cap, but the real data does not end at 1000 bytes, so the
  // extraction fails instead of returning a truncated or oversized result.
  EXPECT_EQ(ExtractFrom(test::BuildZip({lying}), "content.xml", 1 << 20), std::nullopt);

  // A real bomb under the default cap: 257 MiB of zeros in about 256 KB.
  test::ZipEntrySpec bomb = Entry("content.xml", "");
  uint32_t crc = 0;
  // DeflateZeros feeds 257 MiB of zeros to the compressor in 1 MiB pieces and gives back the CRC
  // of the whole run, so the CRC is right and only the size stands in the way.
  bomb.Compressed = test::DeflateZeros(uint64_t{257} << 20, crc);
  bomb.Crc = crc;
  bomb.UncompressedSize = uint64_t{257} << 20;
  // This uses ExtractFrom's default cap, kMaxZipEntrySize, and the test expects the honest 257 MiB
  // size to be refused.
  EXPECT_EQ(ExtractFrom(test::BuildZip({bomb})), std::nullopt);
  bomb.UncompressedSize = 1 << 20;  // the same bomb with a size that lies low
  EXPECT_EQ(ExtractFrom(test::BuildZip({bomb})), std::nullopt);
}

TEST(ExtractZipEntry, DamagedDeflateData) {
  const std::string deflated = test::Deflate(kXml);
  test::ZipEntrySpec cut = Entry("content.xml", kXml);
  // Half of a valid stream ends before its final block, while the 64 bytes of 0xFF are not a valid
  // stream at all. Both must fail rather than give back partial text.
  cut.Compressed = deflated.substr(0, deflated.size() / 2);
  EXPECT_EQ(ExtractFrom(test::BuildZip({cut})), std::nullopt) << "a stream that ends early";
  test::ZipEntrySpec garbage = Entry("content.xml", kXml);
  garbage.Compressed = std::string(64, '\xFF');
  EXPECT_EQ(ExtractFrom(test::BuildZip({garbage})), std::nullopt) << "not deflate data";
}

TEST(ExtractZipEntry, FoldersAndLinksHaveNoData) {
  // zip64.odt (Info-ZIP, host system 3) marks folders by their Unix mode.
  std::string folder = kUntouched;
  EXPECT_TRUE(ExtractZipEntry(test::Fixture("packages/zip64.odt"), "Thumbnails/", folder));
  EXPECT_EQ(folder, "");

  // A symbolic link named content.xml is not followed: it extracts as nothing.
  test::ZipEntrySpec link = Entry("content.xml", "/etc/passwd", 0);
  link.HostSystem = 3;
  // With host system 3 the upper 16 bits of the external attributes are a Unix mode, and 0120777
  // is the symbolic link type with all permissions. The link's stored target is not returned as
  // content.
  link.ExternalAttributes = 0120777u << 16;
  EXPECT_EQ(ExtractFrom(test::BuildZip({link})), "");
  test::ZipEntrySpec dosFolder = Entry("content.xml", "", 0);
  // 0x10 is the directory bit of the DOS attributes, used here with host system 0.
  dosFolder.ExternalAttributes = 0x10;
  EXPECT_EQ(ExtractFrom(test::BuildZip({dosFolder})), "");
  // A name ending in a slash is read as a folder, so even though the name matches, nothing is
  // extracted.
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml/", "", 0)}), "content.xml/"), "");
}

TEST(ExtractZipEntry, FirstOfTwoEntriesWithTheSameName) {
  test::ZipEntrySpec broken = Entry("CONTENT.XML", kXml);
  broken.Crc = 1;
  // Names match ignoring case, so both entries answer to content.xml and only the first one is
  // read. A broken second entry does no harm, while a broken first one fails the extraction.
  EXPECT_EQ(ExtractFrom(test::BuildZip({Entry("content.xml", kXml), broken})), kXml);
  EXPECT_EQ(ExtractFrom(test::BuildZip({broken, Entry("content.xml", kXml)})), std::nullopt);
}

}  // namespace
}  // namespace scovadoc

// ODF package reading: one entry of a ZIP package, and the running text of an
// ODF content.xml.
//
// - ExtractZipEntry (TUnZipSingoloFile) extracts one named entry into memory
//   and answers true or false; it never throws. Underneath, TUnZipper reads
//   the central directory and extracts entries, TInflater decodes deflate data
//   with zlib, and EZipError says what went wrong. Every offset and size read
//   from a package is checked against the file, and no entry may exceed
//   kMaxZipEntrySize uncompressed.
// - TLeggiXmlOooConSax parses a content.xml with expat and hands its text, one
//   XmlTextChunk per ended text element, to an OnText callback, which may stop
//   the parse.
//
// The folder needs nothing else of the project: callers receive text through
// the callback and decide what to do with it.
#pragma once

#include "Inflater.h"
#include "LeggiXmlOooConSax.h"
#include "UnZipSingoloFile.h"
#include "UnZipper.h"
#include "ZipError.h"

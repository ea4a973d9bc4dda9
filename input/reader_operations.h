// SPDX-License-Identifier: MIT
// The operations of each reader, defined in the reader's own file and put
// into a row of the reader table by decoder_registry.cc.
#ifndef PIXTRATE_INPUT_READER_OPERATIONS_H_
#define PIXTRATE_INPUT_READER_OPERATIONS_H_

#include "input/image_decoder.h"

namespace pixtrate {

extern const ReaderOperations kBmpReader;
extern const ReaderOperations kIconReader;
extern const ReaderOperations kJpeg2000Reader;
extern const ReaderOperations kJp2Reader;
extern const ReaderOperations kJpegReader;
extern const ReaderOperations kPngReader;
extern const ReaderOperations kTiffReader;
extern const ReaderOperations kGifReader;
extern const ReaderOperations kWebpReader;
extern const ReaderOperations kTgaReader;

}  // namespace pixtrate

#endif  // PIXTRATE_INPUT_READER_OPERATIONS_H_

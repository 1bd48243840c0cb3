#pragma once
// A small deflate compressor for the browser build, which has no zlib: PNG files written there
// would otherwise be stored uncompressed. LZ77 over a 32 KB window with a hash-chain match finder
// of bounded effort, then per block the smallest of dynamic Huffman, fixed Huffman and stored.
// Time is linear in the input, and memory is the output plus a fixed 800 KB or so.

#include <cstddef>
#include <cstdint>
#include <string>

// Appends the zlib stream (header, deflate data, Adler-32) of the bytes to out.
void DaZlibCompress(const unsigned char* bytes, size_t length, std::string& out);

// The Adler-32 of zlib streams, continuing from adler (1 to start).
uint32_t DaAdler32(const unsigned char* bytes, size_t length, uint32_t adler = 1);

#pragma once

#include <cstddef>

namespace pellorin {

// Memory that only the start of the process reads, given back once the start is over.
//
// The loader reads each shared object's first segment when it loads it: the ELF headers, the
// dynamic symbol and string tables, their hash tables and the relocations. Qt's libraries are
// bound at load, and the program too (it is linked so), so at rest nothing reads those pages
// again; yet they stay mapped, several megabytes for Qt's libraries and ICU.
namespace StartupPages {

// Gives back the resident pages of every loaded object's first segment when that segment is
// read-only (with code or writable data in it, it is left alone). A page given back is read
// again from the page cache if anything reads it later (a library loaded afterwards, a
// function looked up by name). Returns the bytes given back. Safe at any time, from any thread.
std::size_t giveBack();

// Gives back the pages of [begin, begin + length) that this process holds exactly as its
// mapped file does: present, backed by the file and never written (a private copy of a page,
// made by a write, stays). Only for a mapping of a file; `begin` and `length` are rounded in to
// whole pages. Returns the bytes given back.
std::size_t giveBackFilePages(const void* begin, std::size_t length);

} // namespace StartupPages

} // namespace pellorin

// The ELF reader of the trusted load: judges a library from its bytes,
// without loading it. Every offset and size from the file is checked against
// the file's size before anything is read or allocated.
#include <elf.h>

#include <bit>
#include <cstring>
#include <vector>

#include "platform/module_trust.h"

namespace ui {

namespace {

// CheckModuleImage pulls pieces of an image through the caller's read callback: the identification
// bytes, the header, the section table, then the dynamic symbols with their names. It returns a
// code at the first test that fails. CheckModuleBytes wraps a span of memory in such a callback
// and runs the same tests. Headers are copied into the Elf64 structs without byte swapping, hence
// the demand on the host here.
static_assert(std::endian::native == std::endian::little,
              "the module headers are read in the host's byte order");

#if defined(__x86_64__)
constexpr uint16_t kElfHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kElfHostMachine = EM_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr uint16_t kElfHostMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kElfHostMachine = EM_PPC64;
#else
#error "the module loader needs this machine's ELF code"
#endif

// Whether [offset, offset + count) lies within `size`, without overflow.
bool ElfRangeWithin(uint64_t offset, uint64_t count, uint64_t size) {
  // The subtraction runs only once offset <= size holds, so it cannot wrap, as offset + count
  // could: offset 16 with count 2^64 - 8 sums to 8, yet here count exceeds 100 - 16 = 84 and fails
  // for a size of 100.
  return offset <= size && count <= size - offset;
}

// Reads a whole table of `count` bytes at `offset`, in bounds.
bool ElfReadTable(const ModuleByteReader& read, uint64_t size, uint64_t offset, uint64_t count,
                  std::vector<uint8_t>* out) {
  if (!ElfRangeWithin(offset, count, size)) return false;
  out->assign(size_t(count), 0);
  // An empty table succeeds without a call to `read`.
  return count == 0 || read(offset, out->data(), size_t(count));
}

}  // namespace

int CheckModuleImage(const ModuleByteReader& read, uint64_t size,
                     std::span<const char* const> exports) {
  if (size > kModuleMaxBytes) return kModuleTooLarge;
  Elf64_Ehdr header;
  unsigned char ident[EI_NIDENT];
  // Read apart from the full header, so that a 32-bit or big-endian file gets its own code before
  // any field is taken through the 64-bit layout.
  if (size < EI_NIDENT || !read(0, ident, EI_NIDENT)) return kModuleNotElf;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return kModuleNotElf;
  if (ident[EI_CLASS] != ELFCLASS64) return kModuleWrongClass;
  if (ident[EI_DATA] != ELFDATA2LSB) return kModuleWrongByteOrder;
  if (size < sizeof header || !read(0, &header, sizeof header)) return kModuleNotElf;
  if (header.e_ident[EI_VERSION] != EV_CURRENT) return kModuleNotElf;
  if (header.e_type != ET_DYN) return kModuleNotShared;
  if (header.e_machine != kElfHostMachine) return kModuleWrongMachine;

  // The dynamic symbols, through the section headers.
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0) return kModuleDamaged;
  // Cannot overflow: e_shnum has 16 bits, so at most 65535 * 64 = 4194240 bytes.
  const uint64_t section_bytes = uint64_t(header.e_shnum) * sizeof(Elf64_Shdr);
  std::vector<uint8_t> table;
  if (!ElfReadTable(read, size, header.e_shoff, section_bytes, &table)) return kModuleDamaged;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), table.data(), size_t(section_bytes));

  const Elf64_Shdr* symbols = nullptr;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type == SHT_DYNSYM) {
      // Points into `sections`, which must not be resized while `symbols` is in use.
      symbols = &section;
      break;
    }
  }
  if (!symbols) return kModuleMissingExport;
  if (symbols->sh_entsize != sizeof(Elf64_Sym) || symbols->sh_size % sizeof(Elf64_Sym) != 0 ||
      symbols->sh_link >= sections.size())
    return kModuleDamaged;
  const Elf64_Shdr& strings = sections[symbols->sh_link];
  if (strings.sh_type != SHT_STRTAB) return kModuleDamaged;

  std::vector<uint8_t> names;
  if (!ElfReadTable(read, size, strings.sh_offset, strings.sh_size, &names)) return kModuleDamaged;
  // Reuses `table`; the section headers were copied out of it already.
  if (!ElfReadTable(read, size, symbols->sh_offset, symbols->sh_size, &table))
    return kModuleDamaged;

  std::vector<bool> found(exports.size(), false);
  const size_t count = table.size() / sizeof(Elf64_Sym);
  for (size_t i = 0; i < count; ++i) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, table.data() + i * sizeof symbol, sizeof symbol);
    // A symbol with a bad name offset is skipped, not held against the whole image.
    if (symbol.st_name >= names.size()) continue;
    const char* name = reinterpret_cast<const char*>(names.data()) + symbol.st_name;
    const size_t room = names.size() - symbol.st_name;
    // The search stops at the table's end: with 10 bytes of names and st_name 6, only 4 are looked
    // at.
    const void* end = std::memchr(name, 0, room);
    if (!end) continue;
    const size_t length = size_t(static_cast<const char*>(end) - name);
    // Imports, weak symbols and data do not count as exports.
    if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) != STB_GLOBAL ||
        ELF64_ST_TYPE(symbol.st_info) != STT_FUNC)
      continue;
    for (size_t k = 0; k < exports.size(); ++k) {
      if (std::strlen(exports[k]) == length && std::memcmp(exports[k], name, length) == 0)
        found[k] = true;
    }
  }
  for (bool here : found)
    if (!here) return kModuleMissingExport;
  return kModuleOk;
}

int CheckModuleBytes(std::span<const uint8_t> bytes, std::span<const char* const> exports) {
  const ModuleByteReader read = [bytes](uint64_t offset, void* out, size_t count) {
    if (!ElfRangeWithin(offset, count, bytes.size())) return false;
    // An empty span may have a null pointer, which memcpy must not get.
    if (count) std::memcpy(out, bytes.data() + offset, count);
    return true;
  };
  return CheckModuleImage(read, bytes.size(), exports);
}

}  // namespace ui

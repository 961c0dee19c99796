#include "hinting/tth_sorter.h"

// Bodies to follow.
void CInstructionList::Add(int32_t item) { entries.push_back(item); }
int32_t CInstructionList::Compare(int32_t, int32_t) const { return items_ ? 0 : 0; }
CTTInstructionSorter::CTTInstructionSorter(int32_t) {}
CTTInstructionSorter::~CTTInstructionSorter() = default;
void CTTInstructionSorter::AddAttached(int32_t, int32_t) {}
void CTTInstructionSorter::AddWithDependency(int32_t, int32_t, int32_t) {}
void CTTInstructionSorter::AddWithDependencies(int32_t, int32_t, int32_t, int32_t) {}
void CTTInstructionSorter::Emit() {}
void CTTInstructionSorter::OnCycle(int32_t) {}
void CTTInstructionSorter::OnEmit(const INSTRUCTION&) {}
void CTTInstructionSorter::Add(const INSTRUCTION&, int32_t) {}
void CTTInstructionSorter::EmitPoint(int32_t) {}

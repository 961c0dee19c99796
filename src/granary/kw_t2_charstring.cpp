// The Type 2 recorder: what the Type 1 walk reports, emitted as Type 2.
#include "granary/kw_recoder.h"

void T2RecorderNew(KW_CONTEXT*) {}
void T2RecorderFree(KW_CONTEXT*) {}
void T2BeginGlyph(KW_CONTEXT*) {}
int StackDepth(KW_CONTEXT*) { return 0; }
int32_t StackAt(KW_CONTEXT*, int) { return 0; }
void SetStackAt(KW_CONTEXT*, int, int32_t) {}
void PushOperand(KW_CONTEXT*, int32_t) {}
int32_t PopOperand(KW_CONTEXT*) { return 0; }
void ClearStack(KW_CONTEXT*) {}
void AddOperands(KW_CONTEXT*) {}
void SubtractOperands(KW_CONTEXT*) {}
void DivideOperands(KW_CONTEXT*) {}
void RecordStems(KW_CONTEXT*, bool, bool) {}
void RecordHintSubstitution(KW_CONTEXT*) {}
void RecordCounterArgs(KW_CONTEXT*, int, int) {}
void RecordMove(KW_CONTEXT*, int, int) {}
void RecordLine(KW_CONTEXT*, int, int) {}
void RecordCurve(KW_CONTEXT*, const int[6]) {}
void RecordSetCurrentPoint(KW_CONTEXT*) {}
void RecordClosePath(KW_CONTEXT*) {}
void RecordDotSection(KW_CONTEXT*) {}
void RecordOperator(KW_CONTEXT*, int) {}
void RecordClosing(KW_CONTEXT*, int, int) {}
void RecordFlex(KW_CONTEXT*) {}
int32_t EmitCharstring(KW_CONTEXT*) { return 0; }

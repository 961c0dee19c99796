// The main frame's Multiple Master commands: define and remove an axis, the
// axis graph and names, assign a mask, generate an instance.
#include "app/main_frame.h"

void FMAIN::RegisterMasterCommands() {}
void FMAIN::DefineNewAxis() {}
void FMAIN::RemoveAxisCommand() {}
void FMAIN::EditAxisGraph() {}
void FMAIN::ModifyAxisNames() {}
void FMAIN::AssignMaskCommand() {}
void FMAIN::GenerateInstanceCommand() {}

// The envelope action's option panel: the eight envelope shapes in a picture
// list, the force and the randomise flag.
#pragma once

class ACTION_PANEL;

// A new envelope panel object (template 551), not yet a window.
ACTION_PANEL* CreateEnvelopePanel();

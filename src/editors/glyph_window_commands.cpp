// The glyph window's commands on the whole glyph: the Edit menu's undo,
// clipboard and selection commands, the Tools menu's outline, hint and
// template commands, and the Glyph menu's reset, EPS, component and anchor
// commands, each bound to its ids with the rule that enables it.
//
// Before a command reaches these handlers the frame base offers it to the
// current tool (edit_frame_messages.cpp); the update handlers marked "tool
// first" ask the tool for the command's state too and keep its answer.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "editors/glyph_window.h"
#include "platform/command.h"

namespace glyph_window_commands_detail {

// The ids of one command (some have a menu id and a toolbar or standard id).
using CommandIds = std::initializer_list<uint32_t>;

}  // namespace glyph_window_commands_detail

namespace fgcd = glyph_window_commands_detail;

void FGEDIT::BindGlyphCommands() {
  // A command with its rule; toolFirst lets the current tool answer first.
  const auto bind = [this](fgcd::CommandIds ids, std::function<void()> run,
                           std::function<bool()> enabled, bool toolFirst = false,
                           std::function<bool()> checked = nullptr) {
    for (const uint32_t id : ids) {
      OnCommand(id, run);
      OnUpdateUI(id, [this, enabled, toolFirst, checked](ui::CommandUI& ui) {
        if (toolFirst && UpdateCommandFromTool(ui)) return;
        ui.Enable(enabled());
        if (checked) ui.SetCheck(checked() ? 1 : 0);
      });
    }
  };
  const auto glyphReady = [this] { return HasGlyph(); };

  // ---- Edit ----
  bind({32853, 57643}, [this] { OnUndo(); }, [this] { return CanUndo(); });
  bind({32854, 57644}, [this] { OnRedo(); }, [this] { return CanRedo(); });
  bind({32836, 57634}, [this] { Copy(); }, [this] { return CanCopy(); }, true);
  // Cut deletes whatever the copy gave: a selection that could not be
  // written to the clipboard still goes.
  bind({32835, 57635}, [this] {
         Copy();
         DeleteSelection();
       },
       [this] { return CanCopy(); });
  bind({32812, 32871}, [this] { DeleteSelection(); }, [this] { return CanDelete(); }, true);
  bind({32837, 57637}, [this] { Paste(); }, [this] { return CanPaste(); }, true);
  bind({32839, 32876}, [this] { CopyGlyph(); }, [this] { return CanCopyGlyph(); });
  bind({32840}, [this] { PasteGlyph(); }, [this] { return CanPasteGlyph(); });
  bind({32873, 32838}, [this] { SelectAll(); }, [this] { return CanSelectAll(); }, true);
  bind({32895}, [this] { Deselect(); }, [this] { return HasSelection(); }, true);
  bind({32875}, [this] { InvertSelection(); }, [this] { return OutlineCondition(); }, true);
  bind({32872}, [this] { Duplicate(); }, [this] { return CanDuplicate(); }, true);

  // ---- Tools, Outline ----
  const auto outline = [this] { return OutlineCondition(); };
  bind({32908}, [this] { Flip(-1.0, 1.0); }, outline);
  bind({32909}, [this] { Flip(1.0, -1.0); }, outline);
  bind({32910}, [this] { CheckConnections(); }, outline);
  bind({32926}, [this] { ReverseAll(); }, outline);
  bind({32874}, [this] { AddExtremes(); }, outline);
  bind({32890}, [this] { SnapToGuides(); }, outline);
  bind({32846}, [this] { MergeContours(); }, outline);
  bind({32891}, [this] { ToQuadratic(); }, [this] { return CanToQuadratic(); });
  bind({32892}, [this] { ToCubic(); }, [this] { return CanToCubic(); });

  // ---- Tools, Hints & Guides ----
  bind({32815}, [this] { RemoveHints(3); }, [this] { return CanRemoveHints(3); });
  bind({32896}, [this] { RemoveHints(1); }, [this] { return CanRemoveHints(1); });
  bind({32897}, [this] { RemoveHints(2); }, [this] { return CanRemoveHints(2); });
  bind({32898}, [this] { RemoveGuides(3); }, [this] { return CanRemoveGuides(3); });
  bind({32899}, [this] { RemoveGuides(1); }, [this] { return CanRemoveGuides(1); });
  bind({32900}, [this] { RemoveGuides(2); }, [this] { return CanRemoveGuides(2); });
  bind({32816}, [this] { Autohint(); }, [this] { return CanAutohint(); });
  bind({33079}, [this] { AutoReplace(); }, [this] { return CanRemoveHints(3); });
  bind({32960}, [this] { HintsToLinks(); }, [this] { return CanHintsToLinks(); });
  bind({32961}, [this] { LinksToHints(); }, [this] { return CanLinksToHints(); });

  // ---- Tools, Templates ----
  bind({32904}, [this] { CopyToMask(); }, [this] { return CanCopyToMask(); });
  bind({32907}, [this] { ClearMask(); }, [this] { return CanClearMask(); });
  bind({32906}, [this] { OnPasteMask(); }, [this] { return CanPasteMask(); });
  bind({33146}, [this] { OnMaskToMaster(); }, [this] { return CanMaskToMaster(); });
  bind({33181}, [this] { OnExchangeMask(); }, [this] { return CanExchangeMask(); }, false,
       [this] { return IsMaskSwapped(); });
  bind({33158}, [this] { OnMaskWidth(); }, [this] { return CanMaskWidth(); });
  bind({33182}, [this] { OnCopyToTemplate(); }, [this] { return CanCopyToTemplate(); });
  bind({33187}, [this] { OnCopyMaskToTemplate(); }, [this] { return CanCopyMaskToTemplate(); });
  bind({33188}, [this] { OnPasteTemplateToMask(); }, [this] { return CanUseTemplate(); });
  bind({33186}, [this] { OnClearTemplate(); }, [this] { return CanUseTemplate(); });
  bind({32989}, [this] { RemoveBackground(); }, [this] { return HasBackground(); });

  // ---- Glyph ----
  // Reset follows the next-glyph rule: never on the font's last glyph.
  bind({32884}, [this] { ResetGlyph(); }, [this] { return CanStepGlyph(true); });
  bind({32880}, [this] { ImportEPS(); }, glyphReady);
  bind({32881}, [this] { ExportEPS(); }, outline);
  bind({33033}, [this] { OnAddComponent(); }, [this] { return CanAddComponent(); });
  bind({33169}, [this] { OnEditComposite(); }, [this] { return CanEditComposite(); });
  bind({32925}, [this] { Decompose(); }, [this] { return CanDecompose(); });
  bind({33532}, [this] { OnAddAnchor(); }, [this] { return CanAddAnchor(); });
}

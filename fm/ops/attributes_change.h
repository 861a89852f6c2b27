// Change file attribute(s): sets the read-only, hidden, system and archive
// bits of the highlighted file or of every selected file of the active panel.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fm/operation/op_context.h"

namespace wyn {

constexpr int kHelpAttributes = 400;
// The bits the dialog offers.
constexpr uint8_t kEditableAttributes = 0x01 | 0x02 | 0x04 | 0x20;

struct AttributePrompt {
    // The selection, even of one file: the dialog then offers Merge and Clear.
    bool several = false;
    int count = 1;         // files to change
    std::string name;      // the one file's name
    uint8_t current = 0;   // the one file's attributes (several files start with none)
};

struct AttributeChoice {
    uint8_t bits = 0;      // the checked boxes
    bool merge = true;     // several files: add the checked bits
    bool clear = false;    // several files: remove the checked bits (before Merge)
};

using AttributeAsker = std::function<std::optional<AttributeChoice>(const AttributePrompt&)>;

// The "Set File Attributes" dialog on the screen.
std::optional<AttributeChoice> AskAttributes(OpScreen& screen, const AttributePrompt& prompt);

// A file's attributes after the change. One file takes exactly the checked
// bits; several files add them (Merge), lose them (Clear) or take exactly
// them. Bits the dialog does not offer are kept.
uint8_t ChangedAttributes(uint8_t current, const AttributeChoice& choice, bool several);

// The command with `ask` as its dialog.
OpResult ChangeAttributes(OpContext& ctx, const AttributeAsker& ask);
OpResult AttributesCommand(OpContext& ctx);

}  // namespace wyn

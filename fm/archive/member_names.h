// The host text of a ZIP or ARJ member's name. The DOS archivers stored names in
// code page 437; later ones store UTF-8, saying so (ZIP flag bit 11, or the
// Info-ZIP Unicode path field beside a CP437 name) or not at all (Info-ZIP on
// Linux). A name that decodes as UTF-8 and would be odd CP437 text is taken as
// UTF-8: CP437 text that happens to be valid UTF-8 pairs line-drawing or Greek
// letters with accented ones, which as UTF-8 give the C1 controls U+0080-U+009F.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

// True when the bytes are valid UTF-8 holding at least one character past ASCII
// and none of the C1 controls.
bool LooksLikeUtf8Name(std::string_view name);

// The UTF-8 name of a ZIP member, or nullopt when its stored name is CP437:
// flags bit 11 with a valid UTF-8 name; else an Info-ZIP Unicode path field
// (0x7075, version 1) in extra whose CRC-32 matches the stored name; else the
// stored name when LooksLikeUtf8Name.
std::optional<std::string> ZipUtf8Name(std::string_view stored, uint16_t flags, std::string_view extra);

}  // namespace wyn

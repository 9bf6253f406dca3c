#pragma once

namespace engine {
class Text;
}

namespace arena {

/// Shows `value` as a plain decimal integer ("-" for negatives, no grouping), allocating
/// nothing for texts that already had room. A null text is skipped.
void ShowInteger(engine::Text* text, int value);

}  // namespace arena

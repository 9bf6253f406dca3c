#pragma once

namespace arena {

/// Registers the runtime's components and every game component with the scene loader, so
/// scene files can name them. Safe to call more than once.
void RegisterGameComponents();

}  // namespace arena

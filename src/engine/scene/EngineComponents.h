#pragma once

namespace engine {

/// Registers the runtime's own component classes (physics, rendering, UI, animation) with
/// ComponentRegistry so scene files can name them. Idempotent; the app calls it at start-up,
/// before the game's own registrations and the first scene load.
void RegisterEngineComponents();

}  // namespace engine

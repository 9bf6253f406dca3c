#pragma once

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace arena {

class CharacterController;

/// A marker image placed along a bar by a progress value in 0..1, re-evaluated every
/// `_updateInterval` seconds of game time. The progress is the player's way to its next
/// level-up (points over the level's threshold): the marker starts at the left, moves right as
/// points come in and goes back to the left at each level-up.
class ProgressBar : public engine::Component {
public:
    engine::Image* _barImg = nullptr;
    engine::Image* _playerImg = nullptr;
    float _updateInterval = 0.1f;
    bool _stopWhenMax = true;

    void Awake();
    void Start();
    engine::Routine UpdateProgress();
    float GetProgress() const;
    static float FixProgress(float p) { return p < 0.0f ? 0.0f : (p < 1.0f ? p : 1.0f); }
    void SetProgress(float p);
    float xStart() const { return _xPlayerStart; }
    float xEnd() const { return _xPlayerEnd; }

    template <class V> static void Fields(V& v) {
        v("_barImg", &ProgressBar::_barImg);
        v("_playerImg", &ProgressBar::_playerImg);
        v("_updateInterval", &ProgressBar::_updateInterval);
        v("_stopWhenMax", &ProgressBar::_stopWhenMax);
    }

private:
    void CalcXStartEnd();
    const CharacterController* _player = nullptr;
    float _xPlayerStart = 0.0f;
    float _xPlayerEnd = 0.0f;
};

}  // namespace arena

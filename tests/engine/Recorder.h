#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace engine_test {

/// The events of every Recorder, in the order they happened ("A.Awake", "B.Update", ...).
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

/// Records each life-cycle callback under its label; optional hooks let a test act inside one.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}

    void Awake() { Log("Awake"); }
    void OnEnable() { Log("OnEnable"); }
    void Start() {
        Log("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() { Log("FixedUpdate"); }
    void Update() {
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() { Log("LateUpdate"); }
    void OnDisable() { Log("OnDisable"); }
    void OnDestroy() { Log("OnDestroy"); }

    void Log(const std::string& what) { Events().push_back(label_ + "." + what); }

    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;

private:
    std::string label_;
};

/// Runs before every default-order component.
class EarlyRecorder : public engine::Component {
public:
    static constexpr int ExecutionOrder = -100;
    void Awake() { Events().push_back("Early.Awake"); }
    void Update() { Events().push_back("Early.Update"); }
};

}  // namespace engine_test

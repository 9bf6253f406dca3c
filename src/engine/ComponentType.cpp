/*
 * Turns a compiler's type name into the bare class name, without namespaces or template arguments.
 */
#include "engine/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Arguments go first, so a "::" inside them cannot mislead rfind: a::Box<b::Item> becomes
    // a::Box, then Box.
    if (const auto angle = full.find('<'); angle != std::string::npos) full.erase(angle);
    if (const auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
    return full;
}

}  // namespace engine

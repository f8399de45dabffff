#pragma once
// Calling the operations a type declares in Reflect (and writing its plain fields) by name, as
// authored event bindings do.
#include <string>
#include <string_view>

#include "engine/reflection/argument.h"
#include "engine/scene/object.h"

namespace engine {

class Component;

// Finds `op` on a component (an operation, or a bool/int/float/string field to write).
bool HasOperation(Component* component, std::string_view op);
// As HasOperation for a component; a scene object answers "SetActive" and what its components answer.
bool AnswersOperation(Object* target, std::string_view op);
// `target` is a component, or a scene object: then "SetActive" or the first of its components
// that has `op`. False, with a log error, when nothing answers or the argument does not fit.
bool InvokeOperation(Object* target, std::string_view op, const Argument& arg);

}  // namespace engine

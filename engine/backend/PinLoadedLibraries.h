#pragma once

namespace Engine {

// Keeps every shared library loaded now mapped until the process ends. Sanitizer builds call it before the
// window closes: the GL driver is otherwise unloaded before the leak check, and a leak report could then not
// name the library that made an allocation.
void PinLoadedLibraries();

}  // namespace Engine

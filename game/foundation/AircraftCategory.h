#pragma once
// The catalogue's aircraft categories; the category tab names it as AircraftCategoryOption::AircraftCategory.
namespace Game::UI {

enum class AircraftCategory { ShortHaul = 0, Commercial = 1, Special = 2 };

}  // namespace Game::UI

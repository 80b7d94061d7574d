#pragma once
// The one entry point that makes the engine's template classes known: the
// report page and its bands, the views and the further element kinds, the
// data and dialog components. The template reader calls it itself; a program
// or test that creates objects by class name before reading calls it first.
namespace report {

// Idempotent and safe from any thread.
void registerTemplateClasses();

} // namespace report

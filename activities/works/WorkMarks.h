// WorkMarks: a praise or a collect marked on a work before the server has answered, in the shown
// record and in the work-state cache, and undone when the server refuses it or cannot be reached.
// The undo travels with the request (CarriedAnswer) and names the work by id, so it finds the
// record wherever the list has moved it; a cache entry that was absent is removed again.
//
//     Json undo = WorkMarks::markPraised(work);            // isPraise 0, count + 1, both cached
//     ... on a refusal: WorkMarks::undo(rows, undo);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo::WorkMarks {

// The marks before the change, to undo it.
Json markPraised(Json& work);
Json markCollected(Json& work);
// Undoes on the record of `rows` (a list of works, or one work) whose id the undo names, where the
// mark still stands, and in the cache.
void undo(Json& rows, const Json& before);
// Sets the application's mark that the work lists reload their rows from memory.
void markWorkListForReload();
// The work id an undo is for.
std::string workIdOf(const Json& before);

}

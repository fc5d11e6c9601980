// The run-in panel's pictures: the acknowledge latency and the failures over the run's clock
// of one camera of the current or last run, drawn for the picture controls' sizes from the
// same figures the HTML report holds.
#pragma once
#include <vector>

#include "platform/picture.h"
#include "results/tally.h"

namespace burnin {

// The camera the pictures show: the table's chosen row when it is one, else the first camera
// that failed, else the first; -1 without cameras.
int shownCamera(const std::vector<results::Tally> &tallies, long chosenRow);

// What a picture shows before any run: the words centred on the picture.
platform::Picture waitingPicture(int width, int height, const char *what);

// Draws both pictures of the run-in panel again from the last run and the table's row.
void drawRunInPictures(int panel);

}  // namespace burnin

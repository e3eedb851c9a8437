// The windows place their texts at pixel offsets measured for Arial. Where
// Arial itself is not installed, Liberation Sans (the same metrics) stands in
// for it, so a text keeps the width its field was made for.
#pragma once

// Call once after the application object exists.
void UseArialMetrics();

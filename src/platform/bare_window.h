// A bare window: 800x600 under the current video driver, filled and
// presented through its window surface, with nothing of the game in it. The
// memory benchmark's baseline: what the window system costs by itself.
#pragma once

// Opens the window, presents `frames` frames, pumps its events, and leaves
// it open; false when the window or its surface cannot be made.
bool QmBareWindowOpen(int frames);
// Closes the window and the video system.
void QmBareWindowClose();

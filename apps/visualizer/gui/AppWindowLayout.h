#pragma once

namespace Kelm
{

// Where the application's windows open on a first start (no imgui.ini yet): each at a size that
// shows its title and contents from its first frame, and clear of the others' title bars. The
// engine's menu takes the top left; the lab window opens below it, the glide-slope window at the
// top right and the cursor read-out at the bottom left. Later starts keep what the user made of
// them. Each call goes just before its window's Begin.
class AppWindowLayout
{
public:
    static void placeLabWindow();
    static void placeGlideSlopeWindow();
    // Sized for the longest read-out, so that the text fits once the mouse moves.
    static void placeCursorWindow();
};

} // namespace Kelm

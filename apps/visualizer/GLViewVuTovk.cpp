// Application view of the visualizer.

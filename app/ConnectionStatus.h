#pragma once

class FetchStore;
class WindowView;

// The window's status bar follows the store's connections: the server being tried, painted before the try
// blocks the window, then the server in use (or, after a failed try, the one the next try starts from).
// Shows the server at once.
void showConnectionsIn(WindowView& view, FetchStore& store);

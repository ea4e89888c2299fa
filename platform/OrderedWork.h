// Independent pieces of work shared out over several threads, with their
// results taken in the order of the pieces, on the calling thread, as if
// the work had been done one piece after the other.
//
// The messages a piece shows are held back and shown from the calling
// thread just before that piece is taken, in the order the piece showed
// them, so that the message service (and the window behind it) is only ever
// used from the calling thread and the messages come in the order of a run
// on one thread.
#pragma once

#include <cstddef>
#include <functional>

// How many threads a run of count pieces gets: asked (0 stands for one per
// processor core), but no more than the pieces give work to (a few dozen
// each), and 1 when the run is short.
unsigned OrderedWorkThreads(unsigned asked, size_t count);

// work(k) for every k in [0, count), on up to threads threads of which the
// calling thread is one; done(k) on the calling thread for k = 0, 1, 2, ...
// in order, each once work(k) has finished, after the messages work(k)
// showed. work must touch nothing another piece writes. With one thread
// (or fewer than two pieces) it is work(0), done(0), work(1), done(1), ...
// on the calling thread, the messages shown as they come. An exception
// thrown by a piece ends the run: no piece is begun afterwards, done is
// called up to the first piece not worked, and once the other threads have
// ended the first exception in the order of the pieces is thrown again.
void RunInOrder(size_t count, unsigned threads, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done);

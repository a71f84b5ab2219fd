#include <zurtl/core/referenced.h>

// Per thread, so that a worker creating files cannot hand its mark to an object of another thread.
thread_local bool ZuReferenced::ms_bNewCalled = false;

ZuReferenced::ZuReferenced() : m_refCount(ms_bNewCalled ? 1 : 0), m_heapFlag(ms_bNewCalled ? 1 : 0) {
    ms_bNewCalled = false;
}

ZuReferenced::~ZuReferenced() = default;

void ZuReferenced::ReleaseObject(ZuReferenced* object) {
    if (!object || object->m_refCount <= 0) return;
    if (--object->m_refCount == 0 && object->IsOnHeap()) delete object;
}

#pragma once

#include <zurtl/core/events/self_linking.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

class NamedResource;
// The library's own instantiation, so that its list head cache is one exported symbol.
extern template class ZURTL_API self_linking<NamedResource, a_linking>;

/// A resource that a module keeps in memory and that the console lists, grouped by class
/// (`rtl_listNamedResources`). Every object of a class derived from it stands in one process-wide list for its
/// whole life; modules built with this header share the list, whichever of them made the object.
///
///     class Texture : public NamedResource {
///     public:
///         com::zustring GetName() const override { return m_file; }
///         ...
///     };
///
/// Objects are made, destroyed and listed on one thread.
class ZURTL_API NamedResource : public self_linking<NamedResource, a_linking> {
public:
    NamedResource() = default;
    /// A copy is a second resource, with a place of its own in the list.
    NamedResource(const NamedResource&) : NamedResource() {}
    NamedResource& operator=(const NamedResource&) { return *this; }
    virtual ~NamedResource();

    /// The name that the list shows.
    [[nodiscard]] virtual com::zustring GetName() const = 0;
};

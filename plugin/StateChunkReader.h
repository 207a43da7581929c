#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the outer element of a project chunk written by copyXmlToBinary: the framework's framing
// (magic number, text length, text) around an XML document. Returns the element with its tag and
// attributes, or nothing when the chunk is not such a document.
//
// The framework's own XML reader is not used for this: given damaged text it reads past the end
// of its buffer or loops for ever, and a host hands us whatever a project file holds. The state is
// the outer element's attributes, so that is all this reads, and it reads it strictly within the
// chunk's bytes.
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes);

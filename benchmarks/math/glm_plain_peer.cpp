// The peer library's portable build.
#define GLM_FORCE_INLINE
#define ZURTL_PEER(name) name##Plain
#include <benchmarks/math/glm_peer.inl>

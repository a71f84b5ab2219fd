// The peer library's build with SSE intrinsics, which need its aligned types.
#define GLM_FORCE_INLINE
#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#define ZURTL_PEER(name) name##Intrinsics
#include <benchmarks/math/glm_peer.inl>

// Placeholder so the library has a source until the window is written; remove it then.
namespace app {
}

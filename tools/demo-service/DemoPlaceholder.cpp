// Placeholder so the library has a source until the service is written; remove it then.
namespace demo {
}

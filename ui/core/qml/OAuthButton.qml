import QtQuick
import Tivora.Core
import Tivora.Components

// A provider's sign-in button: busy while the provider's flow or the exchange runs.
Button {
    id: button

    required property string provider
    readonly property bool apple: provider === "apple"
    readonly property OAuthSignIn flow: OAuthSignIn {
        provider: button.provider
    }

    objectName: provider + "Button"
    variant: apple ? "dark" : "outline"
    icon: apple ? "apple" : "google"
    iconColor: apple ? Theme.onDark : Theme.ink
    loading: flow.pending
    onClicked: flow.signIn()
}

import QtQuick
import Tivora.Core
import Tivora.Components

AuthPage {
    id: page

    objectName: "forgotPasswordScreen"
    showBack: true
    title: qsTrId("auth.forgot.title")
    subtitle: qsTrId("auth.forgot.subtitle")

    readonly property ForgotPasswordForm form: ForgotPasswordForm {}

    Input {
        objectName: "emailInput"
        width: parent.width
        label: qsTrId("auth.forgot.emailLabel")
        icon: "mail"
        placeholder: qsTrId("auth.login.emailPlaceholder")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        error: page.form.emailError
        text: page.form.email
        onTextChanged: page.form.email = text
        onSubmitted: page.form.submit()
        Component.onCompleted: forceActiveFocus()
    }

    Button {
        objectName: "submitButton"
        width: parent.width
        label: qsTrId("auth.forgot.submit")
        loading: page.form.busy
        onClicked: page.form.submit()
    }
}
